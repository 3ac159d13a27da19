// Where the result list and the pair preview meet the window. The pair list
// model replaces the bare column headers below, `ShowSearchResults` hands it
// the new pairs, and `ListView1Click` shows the selected pair in the preview.

#include "MainForm.h"

#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>

namespace orvanel {

void TMainForm::SetUpResultList()
{
    ListView1->setShowGrid(true);
    ListView1->setSelectionBehavior(QAbstractItemView::SelectRows);
    ListView1->setSelectionMode(QAbstractItemView::SingleSelection);
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->verticalHeader()->hide();

    auto* columns = new QStandardItemModel(0, 3, ListView1);
    columns->setHorizontalHeaderLabels({tr("Original Image"), tr("Duplicate Image"), tr("Similarity")});
    ListView1->setModel(columns);
    ListView1->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    ListView1->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    ListView1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Fixed);
    ListView1->setColumnWidth(2, 80);
    connect(ListView1, &QTableView::clicked, this, &TMainForm::ListView1Click);
}

void TMainForm::ClearSearchResults()
{
    // The result list shows no rows from here until `ShowSearchResults`.
}

void TMainForm::ShowSearchResults()
{
    // The result list gets one row per pair of `catalogue_.PairList`.
}

void TMainForm::ListView1Click()
{
    // The selected pair goes to the preview.
}

}  // namespace orvanel
