#pragma once

// The frame window of the program: its title, icon and position, a fixed
// size taken from the main dialog, and the caption while minimised.

#include <QMainWindow>
#include <QString>

class MainDia;

class TVexaFrameWindow : public QMainWindow {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "Vexa - Kestrin Windows Programmer";

    // Takes the main dialog as its client (owned from then on) and the size
    // the dialog asks for; cannot be resized or maximised.
    explicit TVexaFrameWindow(MainDia* client);
    ~TVexaFrameWindow() override;

    MainDia* GetClient() const { return Client; }
    // The progress caption of the gauge: shown only while minimised.
    void EvProgressCaption(const QString& caption);

protected:
    bool event(QEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // The help items that the window's system menu held.
    void contextMenuEvent(QContextMenuEvent* e) override;

private:
    MainDia* Client;
};
