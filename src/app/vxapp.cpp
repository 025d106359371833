#include "vxapp.h"

#include "dbase32.h"
#include "maindia.h"
#include "vxframe.h"
#include "vxreg.h"

vexaApp::vexaApp() = default;

vexaApp::~vexaApp() = default;

TVexaFrameWindow& vexaApp::InitMainWindow(int argc, char** argv)
{
    Frame = std::make_unique<TVexaFrameWindow>(new MainDia(argc, argv, GetDLLDBaseInstance()));
    Frame->move(static_cast<int>(RegGetDword("Settings", "xPos", 90)),
                static_cast<int>(RegGetDword("Settings", "yPos", 40)));
    return *Frame;
}
