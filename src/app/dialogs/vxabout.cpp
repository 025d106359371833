/*
 * Fills a page with version information in two parallel forms: rows of a three-column list for the
 * screen and plain text lines that GetLines hands out. The constructor does all the work in
 * display order: the product strings, two queries through the communication object, then the
 * database records. A query that throws leaves "Not Connected" in its group and sets CommFailed,
 * so IsCommFailed is meaningful as soon as the object exists. The free functions at the top only
 * format records and touch no widget.
 */
#include "vxabout.h"

#include <cstdio>

#include <QLabel>
#include <QTreeWidget>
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

std::string VersionNumber(const clVerInfo& record)
{
    // The rebuild number alone does not count as a version, while an alpha letter does: 0, 0 with
    // letter 'a' and rebuild 1 still gives "0.00.a.1".
    if (record.GetAlphaVer() == 0 && record.GetHiVer() == 0 && record.GetLoVer() == 0)
        return std::string();
    char low[8];
    // The low part is padded to two digits, so 3 and 5 become "3.05" and cannot be mistaken for
    // 3.50.
    std::snprintf(low, sizeof low, "%02u", static_cast<unsigned>(record.GetLoVer()));
    std::string number = std::to_string(record.GetHiVer()) + "." + low;
    if (record.GetAlphaVer() != 0)
        number += "." + std::string(1, static_cast<char>(record.GetAlphaVer())) + "." +
                  std::to_string(record.GetRebuildVer());
    return number;
}

std::string VersionLine(const std::string& prefix, const clVerInfo& record)
{
    const std::string number = VersionNumber(record);
    return prefix + record.GetName() + (number.empty() ? std::string() : " " + number);
}

std::vector<std::string> VersionGroup(const std::string& prefix, const std::vector<clVerInfo>& records)
{
    std::vector<std::string> lines;
    // The list being built is empty only for the first record, which is how the prefix gets used
    // once. No records give no lines.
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
    // The colour is applied to the image before the conversion below, because the pixmap is a copy
    // and would not follow a later change.
    ApplyFaceColor(image, palette());
    picture->setPixmap(QPixmap::fromImage(image));
    picture->setAlignment(Qt::AlignCenter);
    picture->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // The versions in aligned columns: what, name and number.
    Versions = new QTreeWidget(this);
    Versions->setObjectName(CtlName(120));
    Versions->setColumnCount(3);
    Versions->setHeaderHidden(true);
    Versions->setRootIsDecorated(false);
    Versions->setSelectionMode(QAbstractItemView::NoSelection);
    Versions->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(Versions, 1);

    auto row = [this](const std::string& what, const std::string& name, const std::string& number) {
        new QTreeWidgetItem(Versions, {QString::fromStdString(what), QString::fromStdString(name),
                                       QString::fromStdString(number)});
    };
    // Adds one text line and one row per record, in the same order, so that Lines and the list
    // stay in step.
    auto add = [this, &row](const std::string& prefix, const std::vector<clVerInfo>& records) {
        const std::vector<std::string> lines = VersionGroup(prefix, records);
        Lines.insert(Lines.end(), lines.begin(), lines.end());
        for (std::size_t i = 0; i < records.size(); ++i) {
            // Strips the padding that only the text form needs: "   Device:   " becomes "Device:".
            // The prefix must hold a character other than a space, or substr throws.
            const std::string what = prefix.substr(prefix.find_first_not_of(' '));
            row(i == 0 ? what.substr(0, what.find_last_not_of(' ') + 1) : "-", records[i].GetName(),
                VersionNumber(records[i]));
        }
    };
    std::string value;
    const bool named = version.GetProductName(value);
    if (named) {
        Lines.push_back(value);
        row(value, std::string(), std::string());
    }
    if (version.GetProductVersion(value)) {
        Lines.push_back("   Software: " + value);
        row("Software:", value, std::string());
    }

    // The programmer is asked only while connected to it (or in the
    // demonstration the user asked for).
    const bool unanswered = comm.GetProtocol() == -1 && comm.IsForceDemo() == 0;
    // The version is all zero, so VersionNumber returns nothing and the name stands alone.
    const std::vector<clVerInfo> notConnected{clVerInfo("Not Connected", 0, 0, 0, 0)};
    auto ask = [&](void (clVXComm::*query)(std::vector<clVerInfo>&)) {
        std::vector<clVerInfo> records;
        if (unanswered)
            return notConnected;
        // Records gathered before a throw are dropped with the local vector. The early return
        // above leaves CommFailed alone, since nothing was asked.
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
    // The two queries are independent: the second is made even when the first failed, and a
    // success does not reset CommFailed.
    add("   Protocol: ", ask(&clVXComm::GetProtocolVer));
    add("   Device:   ", ask(&clVXComm::GetVXVer));
    std::vector<clVerInfo> db;
    database.GetVer(db);
    add("   DBase:    ", db);
    // The widths are fitted once all rows exist, as each call measures the contents present at
    // that time.
    for (int column = 0; column < Versions->columnCount(); ++column)
        Versions->resizeColumnToContents(column);
    // The product name stands over all three columns.
    if (named)
        Versions->topLevelItem(0)->setFirstColumnSpanned(true);
}

vexaAboutDlg::~vexaAboutDlg() = default;

QStringList vexaAboutDlg::GetLines() const
{
    QStringList lines;
    for (const std::string& line : Lines)
        lines << QString::fromStdString(line);
    return lines;
}
