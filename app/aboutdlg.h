#pragma once

#include <QDialog>

namespace velmora {

// The About box: icon, version and the maker's notice.
class CAboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit CAboutDlg(QWidget* parent = nullptr);
};

}  // namespace velmora
