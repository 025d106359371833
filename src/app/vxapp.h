#pragma once

// The application object: it builds the main dialog and wraps it in the frame.

#include <memory>
#include <utility>

#include "vxcommfact.h"

class TVexaFrameWindow;

class vexaApp {
public:
    vexaApp();
    vexaApp(const vexaApp&) = delete;
    vexaApp& operator=(const vexaApp&) = delete;
    ~vexaApp();

    // Builds the main dialog on the argument list (as Qt left it; it must
    // outlive the application object) and the frame around it, placed where
    // the settings say (90, 40 the first time). Does not show it.
    TVexaFrameWindow& InitMainWindow(int argc, char** argv);
    TVexaFrameWindow* GetMainWindow() const { return Frame.get(); }
    // The least time the splash stays at start-up (2000 ms unless told).
    void SetSplashMinMs(int ms) { SplashMinMs = ms; }
    // The protocols the main dialog's communication object makes from the
    // start on, in place of the library's own.
    void SetProtocolFactory(clProtocolFactory factory) { Protocols = std::move(factory); }

private:
    std::unique_ptr<TVexaFrameWindow> Frame;
    int SplashMinMs = 2000;
    clProtocolFactory Protocols;
};
