/*
 * Checks the rules behind the buttons and the status line without a window. clOpState takes
 * operation codes and answers each with an OpShow that says what the window has to change; a
 * result given before the return to opIdle decides the text and colour shown then. The free
 * functions map codes, connection states and page answers to sounds, buttons and pictures.
 */
#include "opstate.h"

#include <gtest/gtest.h>

namespace {

TEST(OpState, AnOperationMovesCancelOverItsButtonInBlack)
{
    clOpState st;
    // Indexed by code - opProgram, so the codes have to stay in the order of the buttons:
    // opProgram gives 139 and opErase, five further on, gives 144.
    const int buttons[] = {139, 140, 141, 142, 143, 144};
    for (int code = opProgram; code <= opErase; ++code) {
        const OpShow show = st.Set(code);
        EXPECT_EQ(show.cancelAt, buttons[code - opProgram]);
        EXPECT_EQ(show.colour, clrBusy);
        EXPECT_FALSE(show.setText);
        EXPECT_TRUE(show.clearAbort);
        EXPECT_EQ(st.Get(), code);
        (void)st.Set(opIdle);
    }
}

TEST(OpState, TheEndShowsTheResultInItsColour)
{
    struct Row {
        int result;
        const char* text;
        std::uint32_t colour;
    };
    for (const Row& r : {Row{opReady, "Ready", clrReady}, Row{opAborted, "Aborted", clrResult},
                         Row{opFailed, "Failed", clrResult}, Row{opError, "Error", clrResult}}) {
        clOpState st;
        (void)st.Set(opProgram);
        st.Result(r.result);
        const OpShow show = st.Set(opIdle);
        EXPECT_TRUE(show.setText);
        EXPECT_EQ(show.text, r.text);
        EXPECT_EQ(show.colour, r.colour);
        EXPECT_TRUE(show.hideCancel);
        EXPECT_EQ(st.Get(), opIdle);
        EXPECT_FALSE(st.IsBusy());
    }
}

TEST(OpState, AnAbortIsNotClearedBeforeItIsShownButAlwaysWhenTheNextOperationStarts)
{
    clOpState st;
    (void)st.Set(opBlnkChk);
    st.Result(opAborted);
    // The end of the aborted operation keeps the request until it is shown...
    EXPECT_FALSE(st.Set(opIdle).clearAbort);
    // ...and a stale abort result never stops the next operation.
    st.Result(opAborted);
    const OpShow next = st.Set(opProgram);
    EXPECT_TRUE(next.clearAbort);
    EXPECT_EQ(next.cancelAt, 139);
    EXPECT_FALSE(next.setText);
}

TEST(OpState, SoundsAndResultTexts)
{
    EXPECT_EQ(OpSound(opAborted), 10);
    EXPECT_EQ(OpSound(opFailed), 11);
    EXPECT_EQ(OpSound(opReady), 13);
    EXPECT_EQ(OpSound(opSynchronizing), 17);
    for (int silent : {opIdle, opLoadPrj, opOpen, opSave, opProgram, opErase, opError})
        EXPECT_EQ(OpSound(silent), 0) << silent;
    EXPECT_EQ(OpResultText(opReady), nullptr);
    EXPECT_EQ(OpButtonId(opOpen), 0);
}

TEST(OpButtons, ConnectionStatesAndPageAnswers)
{
    // Only the fall-back to the demonstration protocol takes the operations
    // away; Settings stays.
    EXPECT_FALSE(ConnectionFlag(-1, false));
    EXPECT_TRUE(ConnectionFlag(-1, true));
    EXPECT_TRUE(ConnectionFlag(1, false));
    EXPECT_TRUE(ConnectionFlag(-2, false));

    for (const OpButtonRule& rule : kOpButtons) {
        const bool settings = rule.ctlId == 135;
        // Each check but the second turns one argument off. With the third false only Settings,
        // 135, stays; with the second or the fourth false no button does; with the last false only
        // Erase, 144, goes.
        EXPECT_EQ(OpButtonEnabled(rule, true, false, true, true), settings) << rule.ctlId;
        EXPECT_TRUE(OpButtonEnabled(rule, true, true, true, true)) << rule.ctlId;
        EXPECT_FALSE(OpButtonEnabled(rule, false, true, true, true)) << rule.ctlId;
        EXPECT_FALSE(OpButtonEnabled(rule, true, true, false, true)) << rule.ctlId;
        EXPECT_EQ(OpButtonEnabled(rule, true, true, true, false), rule.ctlId != 144) << rule.ctlId;
    }
}

TEST(OpButtons, IndicatorPictures)
{
    // For protocol -1 the flag decides between two pictures. The two cases with another protocol
    // give 1119, one with the flag off and one with it on.
    EXPECT_EQ(IndicatorBitmap(-1, true), 1152);
    EXPECT_EQ(IndicatorBitmap(-1, false), 1153);
    EXPECT_EQ(IndicatorBitmap(1, false), 1119);
    EXPECT_EQ(IndicatorBitmap(-2, true), 1119);
}

}  // namespace
