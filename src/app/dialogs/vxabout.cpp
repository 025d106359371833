#include "vxabout.h"

#include <cstdio>

#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "dbase32.h"
#include "vxcomm.h"
#include "vxcommex.h"
#include "vxfaces.h"
#include "vxctlname.h"

namespace {

constexpr int kAboutPicture = 1391;
const char* const kContinued = "     -  ";

}  // namespace

std::string VersionLine(const std::string& prefix, const clVerInfo& record)
{
    std::string line = prefix + record.GetName();
    if (record.GetAlphaVer() == 0 && record.GetHiVer() == 0 && record.GetLoVer() == 0)
        return line;
    char low[8];
    std::snprintf(low, sizeof low, "%02u", static_cast<unsigned>(record.GetLoVer()));
    line += " " + std::to_string(record.GetHiVer()) + "." + low;
    if (record.GetAlphaVer() != 0)
        line += "." + std::string(1, static_cast<char>(record.GetAlphaVer())) + "." +
                std::to_string(record.GetRebuildVer());
    return line;
}

std::vector<std::string> VersionGroup(const std::string& prefix, const std::vector<clVerInfo>& records)
{
    std::vector<std::string> lines;
    for (const clVerInfo& record : records)
        lines.push_back(VersionLine(lines.empty() ? prefix : kContinued, record));
    return lines;
}

vexaAboutDlg::vexaAboutDlg(QWidget* parent, clVXComm& comm, const clDataBase& database,
                           const ProjectRCVersion& version)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("dlg3"));
    setWindowTitle(QStringLiteral("About %1").arg(QStringLiteral("Vexa")));
    auto* picture = new QLabel(this);
    picture->setObjectName(CtlName(391));
    QImage image = LoadBitmapPicture(kAboutPicture);
    ApplyFaceColor(image, palette());
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Versions = new QListWidget(this);
    Versions->setObjectName(CtlName(120));
    Versions->setSelectionMode(QAbstractItemView::NoSelection);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(Versions, 1);

    auto add = [this](const std::vector<std::string>& lines) {
        for (const std::string& line : lines)
            Versions->addItem(QString::fromStdString(line));
    };
    std::string value;
    if (version.GetProductName(value))
        add({value});
    if (version.GetProductVersion(value))
        add({"   Software: " + value});

    // The programmer is asked only while connected to it (or in the
    // demonstration the user asked for).
    const bool unanswered = comm.GetProtocol() == -1 && comm.IsForceDemo() == 0;
    const std::vector<clVerInfo> notConnected{clVerInfo("Not Connected", 0, 0, 0, 0)};
    auto ask = [&](void (clVXComm::*query)(std::vector<clVerInfo>&)) {
        std::vector<clVerInfo> records;
        if (unanswered)
            return notConnected;
        try {
            (comm.*query)(records);
        } catch (clExcptType<clVXCommExpt>&) {
            CommFailed = 1;
            return notConnected;
        } catch (clExcptType<clVXTargetErr>&) {
            CommFailed = 1;
            return notConnected;
        } catch (clExcptType<clVXTargetFail>&) {
            CommFailed = 1;
            return notConnected;
        }
        return records;
    };
    add(VersionGroup("   Protocol: ", ask(&clVXComm::GetProtocolVer)));
    add(VersionGroup("   Device:   ", ask(&clVXComm::GetVXVer)));
    std::vector<clVerInfo> db;
    database.GetVer(db);
    add(VersionGroup("   DBase:    ", db));
}

vexaAboutDlg::~vexaAboutDlg() = default;

QStringList vexaAboutDlg::GetLines() const
{
    QStringList lines;
    for (int i = 0; i < Versions->count(); ++i)
        lines << Versions->item(i)->text();
    return lines;
}
