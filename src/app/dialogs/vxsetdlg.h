#pragma once

// The Settings dialog: three pages on tabs, Devices, Software Options and
// About. It takes the main dialog's settings, hands them to the pages and,
// after OK, answers the edited values; the main dialog applies them.

#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>

#include "vxsnddlg.h"

class QTabWidget;
class HelpService;
class SoundSink;
class clChpSelDlg;
class clDataBase;
class clVXComm;
class vexaAboutDlg;

class clSettingDlg : public QDialog {
    Q_OBJECT
public:
    // The Devices page lists the database; the About page asks the
    // communication object; at OK the Software Options page writes its copy
    // of the actions into actions. freq is the "FREQ" switch; help answers F1.
    clSettingDlg(QWidget* parent, const clDataBase& database, clVXComm& comm, std::vector<clSndActInfo>& actions,
                 const clSoftOptions& options, bool freq, SoundSink& sink, HelpService* help = nullptr);
    ~clSettingDlg() override;

    // After OK.
    std::uint16_t GetChipId() const;
    // -1 when the user made no choice in the port box; 0 searches.
    int GetComPort() const;
    std::uint8_t GetFlyover() const;
    std::uint8_t GetMute() const;
    std::uint16_t GetAutoSigChk() const;
    std::uint16_t GetAutoErase() const;
    std::uint16_t GetAutoBlkChk() const;
    const std::string& GetFreqText() const { return FreqText; }
    // Whether the Software Options page had a frequency field ("FREQ"):
    // only then does its text count.
    bool HasFreqText() const;
    std::uint8_t IsCommFailed() const;

    // The Devices page opens on the device in use, when the page is offered.
    void ShowDevice(std::uint16_t id);

    clChpSelDlg& GetDevicesPage() { return *Devices; }
    clVxSndDlg& GetSoftwarePage() { return *Software; }
    vexaAboutDlg& GetAboutPage() { return *About; }
    QTabWidget& GetTabs() { return *Tabs; }

    // Runs the pages' OK, then closes with OK.
    void accept() override;

private:
    void Help();

    QTabWidget* Tabs;
    clChpSelDlg* Devices;
    clVxSndDlg* Software;
    vexaAboutDlg* About;
    HelpService* HelpSrv;
    std::string FreqText;
};

// Passes the dialog's frequency text to the programmer, only when the dialog
// offered the field: otherwise the programmer keeps its frequency.
void ApplyFrequency(const clSettingDlg& dialog, clVXComm& comm);
