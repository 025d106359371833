#pragma once

// The program's file dialogs: Qt's own file dialog (never the desktop's)
// with a panel beside it. The open dialog chooses a project or data file and
// how to initialise the space buffer first, and shows a project's
// description; the save dialog chooses where and in which format to save,
// and for a project how much to store and its description. Both know the
// file-type code of every entry of their type list and show only the
// controls that fit the type chosen.

#include <memory>
#include <vector>

#include <QDialog>
#include <QString>

#include "sfiletype.h"

class HelpService;
class QFileDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TBscOptServer;
class TProjDesc;

// The control ids of the panels; each control carries "ctl<id>".
enum FILEDLG_CTL : int {
    ctlFdIconBttn = 370,
    ctlFdClipWarn = 371,
    ctlFdSaveOnly = 1042,
    ctlFdSaveImage = 1043,
    ctlFdSaveHexRef = 1044,
    ctlFdDescrEdit = 1045,
    ctlFdFillKeep = 1046,
    ctlFdFillFF = 1047,
    ctlFdFill00 = 1048,
    ctlFdSaveGroup = 1049,
    ctlFdFillGroup = 1050,
    ctlFdDescrText = 1051,
    ctlFdDescrEditLabel = 1052,
    ctlFdDescrLabel = 1053,
    ctlFdHelp = 1038,
};

// The part both dialogs share: the embedded file dialog, the type list with
// its codes, the caption, the help.
class TvexaFileDlg : public QDialog {
    Q_OBJECT
public:
    // The chosen file type's code and its 1-based entry.
    int GetFileType() const { return Type; }
    int GetFilterIndex() const { return FilterIdx; }
    // After Accepted: the chosen file, an absolute path.
    QString GetFileName() const { return FileName; }
    QFileDialog* GetFileDialog() const { return Files; }

protected:
    // caption: "Load File" or "Save File", to which " (spaceName)" is added
    // when the space has a name. help may be null; helpCtx is the topic of
    // the dialog as a whole, pairs those of the panel's controls.
    TvexaFileDlg(QWidget* parent, const FileDlgData& data, const QString& caption, const QString& spaceName,
                 HelpService* help, int helpCtx, std::vector<std::pair<int, int>> pairs);

    // Builds the window: the file dialog at the left, panel at the right.
    void Place(QWidget* panel);
    // The type list's choice changed; the dialogs then fit their controls.
    virtual void TypeChanged() = 0;
    // The file dialog accepted name; the dialog ends with it.
    virtual void FileAccepted(const QString& name);
    void keyPressEvent(QKeyEvent* e) override;
    // Opens centred over the main window, inside the screen.
    void showEvent(QShowEvent* e) override;

    QFileDialog* Files = nullptr;
    int Type = 0;
    int FilterIdx = 1;

private:
    void FilterSelected(const QString& filter);
    void ShowHelp();

    std::vector<FileTypeEntry> Types;
    QStringList Filters;
    QString FileName;
    HelpService* Help;
    int HelpCtx;
    std::vector<std::pair<int, int>> Pairs;
};

class TvexaOpenDlg : public TvexaFileDlg {
    Q_OBJECT
public:
    // lastFill: 1 unchanged, 0xFF or 0; subRange: the space's command range
    // is narrower than the space, so a file may be clipped.
    TvexaOpenDlg(QWidget* parent, const FileDlgData& data, int lastFill, bool subRange, const QString& spaceName,
                 HelpService* help);
    ~TvexaOpenDlg() override;

    // The buffer initialisation chosen: 1 unchanged, 0xFF or 0.
    int GetFill() const { return Fill; }

protected:
    void TypeChanged() override;

private:
    // The description of the project file at path, empty when it is none.
    void ShowDescription(const QString& path);

    std::unique_ptr<TBscOptServer> Server;
    TProjDesc* ProjDesc = nullptr;
    QLabel* DescrLabel = nullptr;
    QLabel* DescrText = nullptr;
    QLabel* ClipWarn = nullptr;
    QPushButton* IconBttn = nullptr;
    QRadioButton* Keep = nullptr;
    QRadioButton* FillFF = nullptr;
    QRadioButton* Fill00 = nullptr;
    int Fill;
    bool SubRange;
};

class TvexaSaveDlg : public TvexaFileDlg {
    Q_OBJECT
public:
    // hexRefAvail: some space names a reference file that can be stored as
    // its reference. description: the project's description to edit.
    TvexaSaveDlg(QWidget* parent, const FileDlgData& data, bool hexRefAvail, const QString& spaceName,
                 const QString& description, HelpService* help);
    ~TvexaSaveDlg() override;

    // 1042 project only, 1043 with the buffer images, 1044 with the hex
    // references.
    int GetSaveOption() const { return SaveOption; }
    // The description field when the dialog ended, at most 250 characters.
    QString GetDescription() const { return Description; }

protected:
    void TypeChanged() override;
    void FileAccepted(const QString& name) override;

private:
    QLabel* DescrLabel = nullptr;
    QLineEdit* DescrEdit = nullptr;
    QRadioButton* Only = nullptr;
    QRadioButton* Image = nullptr;
    QRadioButton* HexRef = nullptr;
    QString Description;
    int SaveOption = ctlFdSaveHexRef;
    bool HexRefAvail;
};
