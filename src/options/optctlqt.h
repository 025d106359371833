#pragma once

// The Qt widgets behind the option controls, and the texts between options
// and Qt. Options keep texts as bytes: a file path goes through the file
// system's encoding; any other text is written as UTF-8 and read as UTF-8
// when it is valid UTF-8, else as Latin-1 (as older project files hold it).

#include <cstdint>
#include <string>

#include <QString>

#include "optctl.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QRadioButton;

QString OptTextToQt(const std::string& text);
std::string OptTextFromQt(const QString& text);
QString OptPathToQt(const std::string& path);
std::string OptPathFromQt(const QString& path);

// A check box: 0 Qt::Unchecked, 1 Qt::Checked, 2 Qt::PartiallyChecked (the
// box becomes tristate); larger values check it.
class clQtCheckBox : public clOptControl {
public:
    clQtCheckBox(QCheckBox* box, std::uint32_t id) : Box(box), Id(id) {}
    std::uint32_t GetId() const override { return Id; }
    CtlKind GetKind() const override { return CtlKind::CheckState; }
    std::uint16_t GetCheck() const override;
    void SetCheck(std::uint16_t state) override;

private:
    QCheckBox* Box;
    std::uint32_t Id;
};

// A radio button: checked is 1, unchecked 0; any state but 0 checks it.
class clQtRadioButton : public clOptControl {
public:
    clQtRadioButton(QRadioButton* button, std::uint32_t id) : Button(button), Id(id) {}
    std::uint32_t GetId() const override { return Id; }
    CtlKind GetKind() const override { return CtlKind::CheckState; }
    std::uint16_t GetCheck() const override;
    void SetCheck(std::uint16_t state) override;

private:
    QRadioButton* Button;
    std::uint32_t Id;
};

// A line edit. A text limit counts the terminator of the stored text, as the
// dialogs give it: a limit of 20 lets 19 characters be typed (0: no limit).
class clQtLineEdit : public clOptControl {
public:
    clQtLineEdit(QLineEdit* edit, std::uint32_t id, int textLimit = 0);
    std::uint32_t GetId() const override { return Id; }
    CtlKind GetKind() const override { return CtlKind::Text; }
    std::string GetText() const override;
    void SetText(const std::string& text) override;

private:
    QLineEdit* Edit;
    std::uint32_t Id;
};

// A combo box moves its current text: an editable one shows any text, any
// other selects the item of that text (none when it has no such item).
class clQtComboBox : public clOptControl {
public:
    clQtComboBox(QComboBox* box, std::uint32_t id) : Box(box), Id(id) {}
    std::uint32_t GetId() const override { return Id; }
    CtlKind GetKind() const override { return CtlKind::Text; }
    std::string GetText() const override;
    void SetText(const std::string& text) override;

private:
    QComboBox* Box;
    std::uint32_t Id;
};
