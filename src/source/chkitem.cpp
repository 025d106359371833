#include "chkitem.h"

#include "spctext.h"

clCheckListItem::clCheckListItem(const char* text, int state) : ThreeState(state == 2)
{
    SetText(text);
    SetState(state);
}

void clCheckListItem::SetText(const char* text) { Text = text ? text : ""; }

std::string clCheckListItem::GetText(int max) const { return CutText(Text, max); }

void clCheckListItem::SetIndeterminate()
{
    State = 2;
    ThreeState = true;
}

void clCheckListItem::SetState(int state)
{
    switch (state) {
    case 1: Check(); break;
    case 2: SetIndeterminate(); break;
    default: Uncheck(); break;
    }
}

void clCheckListItem::SetThreeState(bool on)
{
    ThreeState = on;
    if (!on && State == 2)
        State = 1;
}

void clCheckListItem::Toggle()
{
    if (!ThreeState) {
        State = State == 1 ? 0 : 1;
        return;
    }
    switch (State) {
    case 0: State = 1; break;
    case 1: State = 2; break;
    default: State = 0; break;
    }
}
