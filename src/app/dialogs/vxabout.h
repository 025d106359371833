#pragma once

// The About page of the Settings dialog: the product picture and the versions
// of the program, the communication protocol, the programmer and the device
// database. Asking the programmer can fail; the page then lists
// "Not Connected" and remembers it, so that the main dialog falls back to the
// demonstration protocol.

#include <cstdint>
#include <string>
#include <vector>

#include <QWidget>

#include "vxrcver.h"

class QTreeWidget;
class clDataBase;
class clVXComm;
class clVerInfo;

// The version of a record: "3.05", "3.05.b.2" with an alpha letter, or
// nothing when it is 0.0.
[[nodiscard]] std::string VersionNumber(const clVerInfo& record);

// One version record as a line: "<prefix><name> 3.05", "... 3.05.b.2" with an
// alpha letter, or the name alone when the version is 0.0.
[[nodiscard]] std::string VersionLine(const std::string& prefix, const clVerInfo& record);

// The lines of one group: the first with its prefix, the others as dashes.
[[nodiscard]] std::vector<std::string> VersionGroup(const std::string& prefix, const std::vector<clVerInfo>& records);

class vexaAboutDlg : public QWidget {
    Q_OBJECT
public:
    vexaAboutDlg(QWidget* parent, clVXComm& comm, const clDataBase& database,
                 const ProjectRCVersion& version = ProjectRCVersion());
    ~vexaAboutDlg() override;

    // 1 when a query of the programmer failed.
    std::uint8_t IsCommFailed() const { return CommFailed; }
    // The versions as lines of text, a line per row of the list.
    QStringList GetLines() const;

private:
    QTreeWidget* Versions;
    std::vector<std::string> Lines;
    std::uint8_t CommFailed = 0;
};
