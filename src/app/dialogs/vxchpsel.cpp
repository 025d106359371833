/*
 * Links a filter box, a vendor list, a device list and an information field into one chain. A
 * change of the filter text refills the vendors; selecting a vendor there fires the handler that
 * refills the devices, and selecting a device sends its text to the field through InfoChanged. The
 * steps run through selection signals, so the code blocks signals wherever a list is cleared or
 * filled. SelectedDevice carries the outcome, with 0 for none, and CmOk reads it to take the
 * device and save the history.
 */
#include "vxchpsel.h"

#include <algorithm>

#include <QComboBox>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "vxfaces.h"
#include "vxreg.h"
#include "vxctlname.h"

namespace {

const QString kHistorySection = QStringLiteral("Device History");
// The role holds the vendor id in the vendor list and the device code in the device list.
constexpr int kIdRole = Qt::UserRole;

QString HistoryValue(int n) { return QStringLiteral("Device#%1").arg(n); }

// The least width of the Name column, and the room beside a name for the
// cell's margins and the gap after its picture.
constexpr int kNameWidth = 105;
constexpr int kNamePadding = 16;

// The picture of a device type: 0 and 4 a plain device, 1 and 2 a memory,
// 3 a microcontroller; other types have none.
// The information text's lines: a device with its buffers.
constexpr int kInfoLines = 12;

QIcon TypeIcon(int type)
{
    static const int pictures[] = {223, 221, 221, 222, 223};
    // Must come before the lookup, as the table has entries for 0 to 4 only.
    if (type < 0 || type > 4)
        return QIcon();
    return QIcon(QPixmap::fromImage(LoadBitmapPicture(pictures[type])));
}

QTreeWidget* MakeList(QWidget* parent, int id)
{
    auto* list = new QTreeWidget(parent);
    list->setObjectName(CtlName(id));
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setUniformRowHeights(true);
    list->setAllColumnsShowFocus(true);
    return list;
}

}  // namespace

clVndrChpWnd::clVndrChpWnd(QWidget* parent, const clDataBase& database) : QSplitter(Qt::Horizontal, parent), Filter(database)
{
    setObjectName(QStringLiteral("clVndrChpWnd"));
    setHandleWidth(4);
    setChildrenCollapsible(false);
    Vendors = MakeList(this, 102);
    Vendors->setHeaderLabels({QStringLiteral("Vendors")});
    Vendors->setHeaderHidden(true);
    Vendors->setColumnWidth(0, 135);
    Devices = MakeList(this, 103);
    Devices->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Adapter")});
    // The Name column holds the longest name of the database beside its
    // picture (how wide that is depends on the font), and never less than 105.
    int widest = 0;
    for (const clDeviceFilter::Device& device : Filter.GetDevices())
        widest = std::max(widest, Devices->fontMetrics().horizontalAdvance(QString::fromStdString(device.Name)));
    // While no icon size is set the width is not positive, and 16 is assumed instead.
    const int decoration = Devices->iconSize().width() > 0 ? Devices->iconSize().width() : 16;
    // With a 16 pixel icon, a longest name of 80 pixels gives 80 + 16 + 16 = 112; one of 60 gives
    // 92 and the minimum of 105 applies.
    Devices->setColumnWidth(0, std::max(kNameWidth, widest + decoration + kNamePadding));
    Devices->setColumnWidth(1, 95);
    addWidget(Vendors);
    addWidget(Devices);
    setStretchFactor(0, 27);
    setStretchFactor(1, 73);

    connect(Vendors, &QTreeWidget::itemSelectionChanged, this, &clVndrChpWnd::VendorSelectionChanged);
    connect(Devices, &QTreeWidget::itemSelectionChanged, this, &clVndrChpWnd::DeviceSelectionChanged);
    connect(Devices, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (SelectedDevice != 0)
            emit DeviceChosen();
    });
}

clVndrChpWnd::~clVndrChpWnd() = default;

void clVndrChpWnd::ApplyFilter(const QString& filter)
{
    const QTreeWidgetItem* current = Vendors->selectedItems().isEmpty() ? nullptr : Vendors->selectedItems().front();
    // The id is read now because clearing the list deletes the item. The value for "nothing
    // selected" is -1, since 0 is the id of the "all devices" entry.
    const int remembered = current != nullptr ? current->data(0, kIdRole).toInt() : -1;

    const auto vendors = Filter.ApplyFilter(filter.toStdString());
    Vendors->setUpdatesEnabled(false);
    {
        // Without the blocker, clearing would report a lost selection and VendorSelectionChanged
        // would act on a list that is half rebuilt.
        const QSignalBlocker quiet(Vendors);
        Vendors->clear();
    }
    QTreeWidgetItem* again = nullptr;
    for (const auto& vendor : vendors) {
        auto* item = new QTreeWidgetItem(Vendors, {QString::fromStdString(vendor.Name)});
        item->setData(0, kIdRole, vendor.Id);
        if (vendor.Id == remembered)
            again = item;
    }
    // With no vendor left to select, VendorSelectionChanged does not run, so the device list, the
    // selection and the counters are reset here by hand.
    if (vendors.empty()) {
        const QSignalBlocker quiet(Devices);
        Devices->clear();
        SelectedDevice = 0;
        ShowCounters(Filter.EmptyCounters());
    } else {
        // The old index belongs to the previous list. The first entry is then selected as a
        // fallback, and the vendor selected before replaces it if the new filter still lists it.
        LastVendor = 0;
        Vendors->setCurrentItem(Vendors->topLevelItem(0));
        if (again != nullptr)
            Vendors->setCurrentItem(again);
    }
    Vendors->setUpdatesEnabled(true);
}

void clVndrChpWnd::ShowDevice(std::uint16_t id)
{
    // Among all devices, when the filter lists them.
    for (int i = 0; i < Vendors->topLevelItemCount(); ++i)
        if (Vendors->topLevelItem(i)->data(0, kIdRole).toInt() == 0)
            Vendors->setCurrentItem(Vendors->topLevelItem(i));
    // Selecting "all devices" above has already refilled the device list, because the signal is
    // handled before setCurrentItem returns. If the filter hides the device, the loop ends without
    // changing the selection.
    for (int i = 0; i < Devices->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = Devices->topLevelItem(i);
        if (item->data(0, kIdRole).toUInt() != id)
            continue;
        Devices->setCurrentItem(item);
        Devices->scrollToItem(item, QAbstractItemView::PositionAtCenter);
        return;
    }
}

void clVndrChpWnd::showEvent(QShowEvent* e)
{
    QSplitter::showEvent(e);
    // Only a laid-out list knows where the selected device is: once the
    // window is laid out.
    QTimer::singleShot(0, this, [this] {
        if (const QList<QTreeWidgetItem*> selected = Devices->selectedItems(); !selected.isEmpty())
            Devices->scrollToItem(selected.front(), QAbstractItemView::PositionAtCenter);
    });
}

void clVndrChpWnd::VendorSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = Vendors->selectedItems();
    if (selected.isEmpty()) {
        // The list always keeps a vendor: take the last one again unless
        // another is chosen meanwhile.
        QTimer::singleShot(0, this, [this] {
            // Both conditions are tested when the timer fires, as a new filter may have selected a
            // vendor or shortened the list by then.
            if (Vendors->selectedItems().isEmpty() && LastVendor < Vendors->topLevelItemCount())
                Vendors->setCurrentItem(Vendors->topLevelItem(LastVendor));
        });
        return;
    }
    LastVendor = Vendors->indexOfTopLevelItem(selected.front());
    const auto group = Filter.SelectVendor(selected.front()->data(0, kIdRole).toInt());

    Devices->setUpdatesEnabled(false);
    {
        // Keeps DeviceSelectionChanged from running while the rows are replaced; the state it
        // would set is assigned after the block.
        const QSignalBlocker quiet(Devices);
        Devices->clear();
        // The pointers refer to the filter's own device records. Name, adapter and code are copied
        // into the items, so no pointer outlives this call.
        for (const auto* device : group.Devices) {
            auto* item = new QTreeWidgetItem(
                Devices, {QString::fromStdString(device->Name), QString::fromStdString(device->AdapterName)});
            item->setData(0, kIdRole, device->Code);
            item->setIcon(0, TypeIcon(device->Type));
        }
    }
    SelectedDevice = 0;
    // Kept so that DeviceSelectionChanged can show the counters again when the device is
    // deselected.
    Shown = group.Count;
    // Comes before the selection below: if a device gets selected, its information replaces the
    // counters.
    ShowCounters(group.Count);
    // setCurrentItem selects the row and so fires DeviceSelectionChanged. The other branch only
    // makes the first row current for the keyboard: nothing is selected, SelectedDevice stays 0
    // and the counters remain visible.
    if (Devices->topLevelItemCount() > 0) {
        if (group.SelectFirst)
            Devices->setCurrentItem(Devices->topLevelItem(0));
        else
            Devices->selectionModel()->setCurrentIndex(Devices->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    }
    Devices->setUpdatesEnabled(true);
}

void clVndrChpWnd::DeviceSelectionChanged()
{
    const QList<QTreeWidgetItem*> selected = Devices->selectedItems();
    if (selected.isEmpty()) {
        SelectedDevice = 0;
        ShowCounters(Shown);
        return;
    }
    SelectedDevice = static_cast<std::uint16_t>(selected.front()->data(0, kIdRole).toUInt());
    emit InfoChanged(QString::fromStdString(Filter.InfoText(SelectedDevice)));
}

void clVndrChpWnd::ShowCounters(const clDeviceFilter::Counters& counters)
{
    // Counters are shown only while no device is selected, so the two are set together.
    SelectedDevice = 0;
    emit InfoChanged(QString::fromStdString(clDeviceFilter::CounterText(counters)));
}

clChpSelDlg::clChpSelDlg(QWidget* parent, const clDataBase& database) : QWidget(parent)
{
    setObjectName(QStringLiteral("dlg6"));
    auto* label = new QLabel(QStringLiteral("&Filter:"), this);
    FilterBox = new QComboBox(this);
    FilterBox->setObjectName(CtlName(101));
    FilterBox->setEditable(true);
    // Typed text must not become an item of the box, because CmOk reads the items back as the
    // device history.
    FilterBox->setInsertPolicy(QComboBox::NoInsert);
    label->setBuddy(FilterBox);
    Info = new QLabel(this);
    Info->setObjectName(CtlName(103));
    Info->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Info->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // A fixed place: the lists above do not move when the text grows.
    Info->setFixedHeight(Info->fontMetrics().lineSpacing() * kInfoLines + 8);
    Info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Splitter = new clVndrChpWnd(this, database);
    connect(Splitter, &clVndrChpWnd::InfoChanged, Info, &QLabel::setText);
    connect(Splitter, &clVndrChpWnd::DeviceChosen, this, &clChpSelDlg::DeviceChosen);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(label);
    filterRow->addWidget(FilterBox, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(Splitter, 1);
    layout->addWidget(Info);
    setTabOrder(FilterBox, Splitter);

    // The values are numbered from 1. Empty ones are skipped, so gaps in the stored history close
    // up in the box.
    for (int n = 1; n <= kDeviceHistorySize; ++n) {
        const QString entry = RegGetString(kHistorySection, HistoryValue(n), QString());
        if (!entry.isEmpty())
            FilterBox->addItem(entry);
    }
    // Adding the first item to an empty box makes it current, which would open the page filtered
    // by the latest history entry. The signals are connected only after this reset, so none of it
    // triggers a filter run.
    FilterBox->setCurrentIndex(-1);
    FilterBox->setEditText(QString());
    connect(FilterBox, &QComboBox::editTextChanged, Splitter, &clVndrChpWnd::ApplyFilter);
    // Picking the entry whose text is already in the box changes no text, so editTextChanged alone
    // would miss it.
    connect(FilterBox, &QComboBox::activated, this,
            [this](int index) { Splitter->ApplyFilter(index >= 0 ? FilterBox->itemText(index) : QString()); });
    // The first fill: an empty filter matches every device.
    Splitter->ApplyFilter(QString());
}

clChpSelDlg::~clChpSelDlg() = default;

void clChpSelDlg::ShowDevice(std::uint16_t id)
{
    Splitter->ShowDevice(id);
    // Only noted here; the next showEvent moves the focus and clears the flag, so later showings
    // leave the focus alone.
    FocusFilter = true;
}

void clChpSelDlg::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // Typing filters at once: the focus goes to the filter once the dialog
    // has given it to its first control.
    if (FocusFilter)
        QTimer::singleShot(0, FilterBox, [this] { FilterBox->setFocus(); });
    FocusFilter = false;
}

void clChpSelDlg::CmOk()
{
    const std::uint16_t selected = Splitter->GetSelectedDevice();
    // With no device selected, ChipId and the stored history both stay as they were.
    if (selected == 0)
        return;
    ChipId = selected;
    std::vector<std::string> old;
    for (int i = 0; i < FilterBox->count(); ++i)
        old.push_back(FilterBox->itemText(i).toStdString());
    const auto history = UpdateDeviceHistory(Splitter->GetFilter().HistoryEntry(selected), old);
    // Index 0 is written as "Device#1", matching the numbering that the constructor reads.
    for (std::size_t i = 0; i < history.size(); ++i)
        RegSetString(kHistorySection, HistoryValue(static_cast<int>(i) + 1), QString::fromStdString(history[i]));
}
