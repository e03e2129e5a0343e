#pragma once
// The editable grid that shows one table.

#include <QTableView>

namespace velquor {

class CGridCtrl : public QTableView {
    Q_OBJECT
public:
    using QTableView::QTableView;
};

}  // namespace velquor
