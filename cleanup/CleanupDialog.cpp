/*
 * Builds the clean-up dialog and keeps its plan in step with the choices made in it. One
 * background job reads the pixel sizes and another makes the plans; both hand their results back
 * through watchers on the window's thread. A changed rule, protected folder or similarity leads to
 * Replan, which starts a plan or notes that another must follow the running one. PlanMade then
 * passes the result to ShowPlan, which fills the table model. New pixel sizes replace the shared
 * facts table and lead to Replan too. ShowSummary turns this state into the summary text and
 * switches the move buttons.
 */
#include "cleanup/CleanupDialog.h"

#include "cleanup/CleanupPlanModel.h"
#include "cleanup/CleanupTexts.h"

#include <QDialogButtonBox>
#include <QFutureWatcher>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace orvanel {

namespace {

// Each list item carries its KeepRule as a number under this role, so Settings does not depend on
// the translated text or on the item's row.
constexpr int RuleRole = Qt::UserRole;

QString RuleText(KeepRule rule)
{
    switch (rule) {
    case KeepRule::MostPixels:
        return CleanupDialog::tr("Most pixels");
    case KeepRule::LargestFile:
        return CleanupDialog::tr("Largest file");
    case KeepRule::OldestModification:
        return CleanupDialog::tr("Oldest modification time");
    case KeepRule::NewestModification:
        return CleanupDialog::tr("Newest modification time");
    case KeepRule::FolderOrder:
        return CleanupDialog::tr("Folder higher in the folder list");
    case KeepRule::ShortestPath:
        return CleanupDialog::tr("Shortest path");
    }
    return {};
}

// For display only: bytes that are not valid UTF-8 are replaced in the result, so Settings takes
// the paths from folderRows_ and not from the table's text.
QString PathText(const std::string& path)
{
    return QString::fromUtf8(path.data(), static_cast<qsizetype>(path.size()));
}

}  // namespace

// The facts are gathered from the member folderRows_, because the parameter has been moved from by
// then. This relies on folderRows_ being declared before facts_ in the class.
CleanupDialog::CleanupDialog(const Catalogue& catalogue, std::vector<std::string> folderRows, FolderPicker pickFolder,
                             QWidget* parent)
    : QDialog(parent), catalogue_(catalogue), folderRows_(std::move(folderRows)), pickFolder_(std::move(pickFolder)),
      facts_(std::make_shared<PictureFactsTable>(GatherFactsWithoutPixelSizes(catalogue, folderRows_)))
{
    setWindowTitle(tr("Clean Up Duplicates"));
    setObjectName(QStringLiteral("CleanupDialog"));

    auto* choices = new QHBoxLayout;
    choices->addWidget(CreateRules());
    choices->addWidget(CreateProtectedFolders(), 1);

    minimumSimilarity_ = new QSpinBox(this);
    minimumSimilarity_->setRange(1, 100);
    minimumSimilarity_->setValue(static_cast<int>(CleanupSettings{}.minimumSimilarity));
    minimumSimilarity_->setAccessibleName(tr("Minimum similarity"));
    leftOut_ = new QLabel(this);
    auto* similarity = new QHBoxLayout;
    auto* similarityLabel = new QLabel(tr("Minimum &similarity:"), this);
    similarityLabel->setBuddy(minimumSimilarity_);
    similarity->addWidget(similarityLabel);
    similarity->addWidget(minimumSimilarity_);
    similarity->addWidget(leftOut_, 1);

    summary_ = new QLabel(this);
    summary_->setObjectName(QStringLiteral("CleanupSummary"));
    model_ = new CleanupPlanModel(catalogue_, this);
    files_ = new QTableView(this);
    files_->setAccessibleName(tr("Files to move"));
    files_->setModel(model_);
    files_->setSelectionBehavior(QAbstractItemView::SelectRows);
    files_->setSelectionMode(QAbstractItemView::SingleSelection);
    files_->verticalHeader()->hide();
    // Rows of one fixed height: the view never measures the 50,000 rows it may hold.
    files_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    files_->verticalHeader()->setDefaultSectionSize(files_->fontMetrics().height() + 6);
    files_->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    files_->setColumnWidth(CleanupPlanModel::FileColumn, 320);
    files_->setColumnWidth(CleanupPlanModel::KeptColumn, 320);
    files_->setWordWrap(false);
    connect(files_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // A table row is also the index of its move in the plan. A negative pair means there is no
        // pair to show.
        const int pair = model_->Plan().moves[static_cast<std::size_t>(index.row())].pair;
        if (pair >= 0)
            emit PairRequested(pair);
    });

    auto* buttons = new QDialogButtonBox(this);
    moveToTrash_ = buttons->addButton(tr("Move to &Trash"), QDialogButtonBox::AcceptRole);
    moveToFolder_ = buttons->addButton(tr("Move to &Folder…"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    moveToTrash_->setDefault(true);
    // The button box's own accepted signal is not connected, so the destination is set here before
    // the dialog closes. The default destination stands for the Trash.
    connect(moveToTrash_, &QPushButton::clicked, this, [this] {
        destination_ = {};
        accept();
    });
    connect(moveToFolder_, &QPushButton::clicked, this, &CleanupDialog::MoveToFolderClicked);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(choices);
    layout->addLayout(similarity);
    layout->addWidget(summary_);
    layout->addWidget(files_, 1);
    layout->addWidget(buttons);
    resize(1000, 700);

    // Connected only after the widgets have their starting values, so filling them does not set
    // off a plan for each item. A check mark arrives as itemChanged and a dragged rule as
    // rowsMoved, so both are needed.
    connect(rules_, &QListWidget::itemChanged, this, &CleanupDialog::Replan);
    connect(rules_->model(), &QAbstractItemModel::rowsMoved, this, &CleanupDialog::Replan);
    connect(folders_, &QTableWidget::itemChanged, this, &CleanupDialog::Replan);
    connect(minimumSimilarity_, &QSpinBox::valueChanged, this, &CleanupDialog::Replan);
    connect(model_, &CleanupPlanModel::TicksChanged, this, &CleanupDialog::ShowSummary);
    planWatcher_ = new QFutureWatcher<std::shared_ptr<CleanupPlan>>(this);
    connect(planWatcher_, &QFutureWatcherBase::finished, this, &CleanupDialog::PlanMade);
    // Needs planWatcher_ and runs while reading_ is still null, which ShowSummary allows for by
    // showing 0 pictures done.
    Replan();
    StartReadingPixelSizes();
}

CleanupDialog::~CleanupDialog()
{
    // The background work reads the catalogue, which may go with the dialog.
    reading_->stop = true;
    readingWatcher_->waitForFinished();
    // A plan has no stop flag, unlike the reading, so a running one is waited for until it is
    // complete.
    planWatcher_->waitForFinished();
}

void CleanupDialog::StartReadingPixelSizes()
{
    reading_ = std::make_shared<PixelSizeReading>();
    readingShown_ = new QTimer(this);
    // The progress count in reading_ is polled ten times a second until the reading has finished.
    readingShown_->setInterval(100);
    connect(readingShown_, &QTimer::timeout, this, &CleanupDialog::ShowSummary);
    readingShown_->start();
    // A watcher reports even a job done at once through the event queue, so
    // the dialog never takes a result while it is still being built.
    // Results come as shared pointers, which cost nothing to hand over.
    readingWatcher_ = new QFutureWatcher<std::shared_ptr<const PictureFactsTable>>(this);
    // A table whose sizes were not all read is not taken: the old facts stay and the move buttons
    // remain disabled. A complete one calls for a new plan, as the earlier plans were made without
    // the sizes.
    connect(readingWatcher_, &QFutureWatcherBase::finished, this, [this] {
        readingShown_->stop();
        std::shared_ptr<const PictureFactsTable> facts = readingWatcher_->result();
        if (!facts->pixelSizesRead)
            return;
        facts_ = std::move(facts);
        Replan();
    });
    // The job fills in a copy, because a plan being made on another thread may be reading the
    // table in facts_. The captured shared pointers keep the facts and the progress record alive,
    // while the catalogue is only referenced and must outlive the job.
    readingWatcher_->setFuture(QtConcurrent::run([&catalogue = catalogue_, facts = facts_, reading = reading_] {
        auto table = std::make_shared<PictureFactsTable>(*facts);
        ReadPixelSizes(catalogue, *table, *reading);
        return std::shared_ptr<const PictureFactsTable>(std::move(table));
    }));
}

QWidget* CleanupDialog::CreateRules()
{
    auto* box = new QGroupBox(tr("Keep in each group the picture with"), this);
    rules_ = new QListWidget(box);
    rules_->setAccessibleName(tr("Rules, in the order they apply"));
    rules_->setDragDropMode(QAbstractItemView::InternalMove);
    // The default rules come first in their own order and the rest follow in the order of
    // AllKeepRules. With defaults of LargestFile and ShortestPath, for example, those two would
    // head the list checked, and the others would follow unchecked.
    std::vector<KeepRule> order = DefaultKeepRules();
    for (const KeepRule rule : AllKeepRules) {
        if (std::find(order.begin(), order.end(), rule) == order.end())
            order.push_back(rule);
    }
    const std::vector<KeepRule> defaults = DefaultKeepRules();
    for (const KeepRule rule : order) {
        auto* item = new QListWidgetItem(RuleText(rule), rules_);
        item->setData(RuleRole, static_cast<int>(rule));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
        const bool on = std::find(defaults.begin(), defaults.end(), rule) != defaults.end();
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    auto* up = new QPushButton(tr("Move &Up"), box);
    auto* down = new QPushButton(tr("Move &Down"), box);
    connect(up, &QPushButton::clicked, this, [this] { MoveSelectedRule(-1); });
    connect(down, &QPushButton::clicked, this, [this] { MoveSelectedRule(1); });
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(up);
    buttons->addWidget(down);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(rules_);
    layout->addLayout(buttons);
    layout->addWidget(new QLabel(tr("Pictures no rule tells apart keep the one found first."), box));
    return box;
}

QWidget* CleanupDialog::CreateProtectedFolders()
{
    auto* box = new QGroupBox(tr("Protected folders"), this);
    folders_ = new QTableWidget(static_cast<int>(folderRows_.size()), 2, box);
    folders_->setAccessibleName(tr("Protected folders"));
    folders_->setHorizontalHeaderLabels({tr("Protect"), tr("Folder")});
    folders_->verticalHeader()->hide();
    folders_->horizontalHeader()->setStretchLastSection(true);
    folders_->setSelectionMode(QAbstractItemView::NoSelection);
    // Table rows follow folderRows_ one to one, and Settings relies on that to find the folder of
    // a checked row. The flags leave out editing, so only the check mark can change.
    for (int row = 0; row < folders_->rowCount(); ++row) {
        auto* protect = new QTableWidgetItem(tr("never move pictures from here"));
        protect->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        protect->setCheckState(Qt::Unchecked);
        folders_->setItem(row, 0, protect);
        auto* folder = new QTableWidgetItem(PathText(folderRows_[static_cast<std::size_t>(row)]));
        folder->setFlags(Qt::ItemIsEnabled);
        folders_->setItem(row, 1, folder);
    }
    folders_->resizeColumnToContents(0);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(folders_);
    return box;
}

void CleanupDialog::MoveSelectedRule(int step)
{
    const int row = rules_->currentRow();
    const int target = row + step;
    // The row needs its own test: with nothing selected it is -1, and a step of 1 would give
    // target 0, which looks valid. With six rules, row 5 and a step of 1 give 6, which is refused.
    if (row < 0 || target < 0 || target >= rules_->count())
        return;
    const QSignalBlocker quiet(rules_);
    // The item is taken out before it is put back, and the target suits both directions. In A B C,
    // moving A down leaves B C and inserts at 1, giving B A C.
    rules_->insertItem(target, rules_->takeItem(row));
    rules_->setCurrentRow(target);
    // Taking and inserting reach the model as a removal and an insertion, not as rowsMoved, so the
    // new order has to be planned for here.
    Replan();
}

// Reads the widgets, so it must run on the window's thread. The order of the checked rules in the
// list is the order in the settings.
CleanupSettings CleanupDialog::Settings() const
{
    CleanupSettings settings;
    // Drops any rules that new settings start with, so unchecking every rule really gives an empty
    // list.
    settings.rules.clear();
    for (int row = 0; row < rules_->count(); ++row) {
        const QListWidgetItem* item = rules_->item(row);
        if (item->checkState() == Qt::Checked)
            settings.rules.push_back(static_cast<KeepRule>(item->data(RuleRole).toInt()));
    }
    settings.folderRows = folderRows_;
    for (int row = 0; row < folders_->rowCount(); ++row) {
        if (folders_->item(row, 0)->checkState() == Qt::Checked)
            settings.protectedFolders.push_back(folderRows_[static_cast<std::size_t>(row)]);
    }
    settings.minimumSimilarity = minimumSimilarity_->value();
    return settings;
}

// The plan is marked not ready and the move buttons go off before any new planning, so the old
// plan cannot be carried out for the new choices. Changes during a running plan merge: three of
// them lead to one more plan, made with the last state.
void CleanupDialog::Replan()
{
    planReady_ = false;
    ShowSummary();
    if (planInFlight_)
        planAgain_ = true;
    else
        StartPlanning();
}

void CleanupDialog::StartPlanning()
{
    planInFlight_ = true;
    planAgain_ = false;
    // Keeps the very table this plan is made from, since facts_ may be replaced before the plan is
    // done.
    plannedFacts_ = facts_;
    // Settings() is evaluated here, when the lambda is created, and not on the worker thread,
    // which must not touch widgets.
    planWatcher_->setFuture(QtConcurrent::run([&catalogue = catalogue_, facts = facts_, settings = Settings()] {
        return std::make_shared<CleanupPlan>(PlanCleanup(catalogue, *facts, settings));
    }));
}

// The plan is moved out of the watcher's shared result, so it can be taken only once. When another
// plan is due, StartPlanning reads the choices afresh.
void CleanupDialog::PlanMade()
{
    planInFlight_ = false;
    // A plan for choices or facts that have changed since is dropped.
    if (planAgain_)
        StartPlanning();
    else
        ShowPlan(std::move(*planWatcher_->result()), plannedFacts_);
}

void CleanupDialog::ShowPlan(CleanupPlan plan, std::shared_ptr<const PictureFactsTable> facts)
{
    // Set before SetPlan, so that a summary update set off by the model's TicksChanged already
    // sees the new state. pairsLeftOut is likewise read before the plan is moved away.
    planReady_ = facts->pixelSizesRead;
    leftOut_->setText(tr("%1 pairs below it are left out").arg(plan.pairsLeftOut));
    model_->SetPlan(std::move(plan), std::move(facts));
}

void CleanupDialog::ShowSummary()
{
    // The summary speaks of a plan only once it can be carried out.
    if (!facts_->pixelSizesRead)
        summary_->setText(
            ReadingPixelSizesText(reading_ ? reading_->done.load() : 0, static_cast<int>(facts_->paired.size())));
    else if (!planReady_)
        summary_->setText(tr("Working out the plan…"));
    else
        summary_->setText(PlanSummaryText(model_->TickedCount(), model_->TickedBytes()));
    // A ready plan with every file unticked still leaves both buttons disabled.
    moveToTrash_->setEnabled(planReady_ && model_->TickedCount() > 0);
    moveToFolder_->setEnabled(planReady_ && model_->TickedCount() > 0);
}

void CleanupDialog::MoveToFolderClicked()
{
    // When the user cancels, the dialog stays open with its destination unchanged.
    const std::optional<std::string> folder = pickFolder_();
    if (!folder)
        return;
    destination_ = {false, *folder};
    accept();
}

CleanupPlan CleanupDialog::ChosenPlan() const
{
    // Gives an empty plan while a changed choice is still being worked out, even though the table
    // still shows the earlier rows.
    return planReady_ ? model_->TickedPlan() : CleanupPlan{};
}

}  // namespace orvanel
