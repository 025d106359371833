#pragma once

// The Software Options page of the Settings dialog: the COM port, the
// automatic steps before programming, the button style, the programmer
// frequency (with the "FREQ" switch) and the sound of each sound action.
// It edits a copy of the main dialog's actions and hands it back at OK.

#include <cstdint>
#include <string>
#include <vector>

#include <QDialog>
#include <QWidget>

#include "vxsndact.h"

class QCheckBox;
class QComboBox;
class QFileDialog;
class QLineEdit;
class QListWidget;
class QRadioButton;
class SoundSink;
class clODFaceBttn;

// What the page starts with and what it hands back after OK.
struct clSoftOptions {
    int ComPort = 0;  // 0: search the port table
    int PortCount = 4;
    std::uint8_t Flyover = 1;
    std::uint8_t Mute = 0;
    std::uint16_t AutoSigChk = 0;
    std::uint16_t AutoErase = 0;
    std::uint16_t AutoBlkChk = 0;
    std::uint8_t FlashPgm = 0;
    std::uint8_t IgnoreStartStop = 0;
    std::string FreqText;
};

// The sound-file dialog: the file dialog with a Play button that plays the
// file selected in it.
class clSndLoadDlg : public QDialog {
    Q_OBJECT
public:
    clSndLoadDlg(QWidget* parent, const QString& startDir, SoundSink& sink);
    ~clSndLoadDlg() override;

    QFileDialog& GetFileDialog() { return *Files; }
    // The absolute path of the file chosen, after OK.
    QString GetChosen() const { return Chosen; }

private:
    QFileDialog* Files;
    QString Chosen;
};

class clVxSndDlg : public QWidget {
    Q_OBJECT
public:
    // actions is the main dialog's list, written only by CmOk. With freq the
    // page offers the frequency field.
    clVxSndDlg(QWidget* parent, std::vector<clSndActInfo>& actions, const clSoftOptions& options, bool freq,
               SoundSink& sink);
    ~clVxSndDlg() override;

    // The dialog's OK: reads the controls back and writes the actions into
    // the main dialog's list.
    void CmOk();

    // After CmOk. The port is -1 when the user made no choice in the box.
    int GetComPort() const { return Options.ComPort; }
    const clSoftOptions& GetOptions() const { return Options; }
    // Whether the page had a frequency field, so that its text counts.
    bool HasFreqField() const { return FreqField != nullptr; }

    // The frequency text the program keeps for the whole run: the first text
    // handed to a page, then what the user enters.
    static std::string& HeldFreqText();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ActionChosen();
    // The third entry of the sound box: the action's wave path, shortened
    // to the box's width.
    void FitSoundPath();
    void SoundChosen();
    // The port shown in the box becomes the choice.
    void TakeShownPort();
    void FillSoundBox(const std::string& path, int index);
    void OpenSound();
    void PlaySound();
    clSndActInfo* SelectedAction();

    std::vector<clSndActInfo>& MainActions;
    std::vector<clSndActInfo> Actions;
    clSoftOptions Options;
    SoundSink& Sink;
    QListWidget* ActList;
    QComboBox* SoundBox;
    QComboBox* PortBox;
    QLineEdit* FreqField = nullptr;
    clODFaceBttn* PlayBttn;
    clODFaceBttn* OpenBttn;
};
