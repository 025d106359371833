#pragma once

// The Devices page of the Settings dialog: a filter box that also lists the
// devices chosen before, the vendors and devices that the filter matches side
// by side, and what the page knows of the device selected.

#include <cstdint>
#include <memory>

#include <QSplitter>
#include <QWidget>

#include "vxdevfilter.h"

class QComboBox;
class QLabel;
class QTreeWidget;
class clDataBase;

// The vendor list (102) and the device list (103) in a splitter.
class clVndrChpWnd : public QSplitter {
    Q_OBJECT
public:
    clVndrChpWnd(QWidget* parent, const clDataBase& database);
    ~clVndrChpWnd() override;

    // Lists the vendors and devices that the text matches (any case).
    void ApplyFilter(const QString& filter);
    // Selects the device among all devices, in view.
    void ShowDevice(std::uint16_t id);
    // The device whose information is shown; 0 when none.
    std::uint16_t GetSelectedDevice() const { return SelectedDevice; }
    const clDeviceFilter& GetFilter() const { return Filter; }

signals:
    // The text of the page's information field.
    void InfoChanged(const QString& text);
    // A device was double-clicked: the dialog closes as with OK.
    void DeviceChosen();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void VendorSelectionChanged();
    void DeviceSelectionChanged();
    void ShowCounters(const clDeviceFilter::Counters& counters);

    clDeviceFilter Filter;
    QTreeWidget* Vendors;
    QTreeWidget* Devices;
    clDeviceFilter::Counters Shown;
    std::uint16_t SelectedDevice = 0;
    // The vendor item to take again when the list loses its selection.
    int LastVendor = 0;
};

class clChpSelDlg : public QWidget {
    Q_OBJECT
public:
    clChpSelDlg(QWidget* parent, const clDataBase& database);
    ~clChpSelDlg() override;

    // The dialog's OK: takes the selected device and puts it first in the
    // device history.
    void CmOk();
    // The page opens on this device, selected and in view, with the focus
    // in the filter.
    void ShowDevice(std::uint16_t id);
    // The device taken by OK; 0 when none was selected.
    std::uint16_t GetChipId() const { return ChipId; }
    clVndrChpWnd& GetSplitter() { return *Splitter; }

signals:
    void DeviceChosen();

protected:
    void showEvent(QShowEvent* e) override;

private:
    clVndrChpWnd* Splitter;
    QComboBox* FilterBox;
    QLabel* Info;
    std::uint16_t ChipId = 0;
    // The filter takes the focus when the page is shown next.
    bool FocusFilter = false;
};
