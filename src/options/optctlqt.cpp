#include "optctlqt.h"

#include <QByteArray>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QStringDecoder>

namespace {
QByteArrayView Bytes(const std::string& s) { return QByteArrayView(s.data(), static_cast<qsizetype>(s.size())); }
std::string Std(const QByteArray& b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }
}  // namespace

QString OptTextToQt(const std::string& text)
{
    // A leading byte-order mark stays a character, so the bytes come back.
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    QString decoded = utf8(Bytes(text));
    return utf8.hasError() ? QString::fromLatin1(Bytes(text)) : decoded;
}

std::string OptTextFromQt(const QString& text) { return Std(text.toUtf8()); }

QString OptPathToQt(const std::string& path) { return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size()))); }

std::string OptPathFromQt(const QString& path) { return Std(QFile::encodeName(path)); }

std::uint16_t clQtCheckBox::GetCheck() const
{
    switch (Box->checkState()) {
    case Qt::Checked:
        return kCheckOn;
    case Qt::PartiallyChecked:
        return kCheckGrayed;
    case Qt::Unchecked:
        break;
    }
    return kCheckOff;
}

void clQtCheckBox::SetCheck(std::uint16_t state)
{
    Box->setCheckState(state == kCheckOff ? Qt::Unchecked : state == kCheckGrayed ? Qt::PartiallyChecked : Qt::Checked);
}

std::uint16_t clQtRadioButton::GetCheck() const { return Button->isChecked() ? kCheckOn : kCheckOff; }

void clQtRadioButton::SetCheck(std::uint16_t state)
{
    if (state != kCheckOff) {
        Button->setChecked(true);
        return;
    }
    // The checked button of an exclusive set refuses to be unchecked alone.
    const bool exclusive = Button->autoExclusive();
    Button->setAutoExclusive(false);
    Button->setChecked(false);
    Button->setAutoExclusive(exclusive);
}

clQtLineEdit::clQtLineEdit(QLineEdit* edit, std::uint32_t id, int textLimit) : Edit(edit), Id(id)
{
    if (textLimit > 0)
        Edit->setMaxLength(textLimit - 1);
}

std::string clQtLineEdit::GetText() const { return OptTextFromQt(Edit->text()); }

void clQtLineEdit::SetText(const std::string& text) { Edit->setText(OptTextToQt(text)); }

std::string clQtComboBox::GetText() const { return OptTextFromQt(Box->currentText()); }

void clQtComboBox::SetText(const std::string& text)
{
    const QString shown = OptTextToQt(text);
    if (Box->isEditable())
        Box->setEditText(shown);
    else
        Box->setCurrentIndex(Box->findText(shown));
}
