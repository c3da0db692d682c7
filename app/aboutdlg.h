#pragma once

#include <QDialog>

#include <string>

namespace velmora {

// The About box: icon, version, the maker's notice and the settings file in use.
class AboutDlg : public QDialog {
    Q_OBJECT

public:
    explicit AboutDlg(const std::string& settingsFile, QWidget* parent = nullptr);
};

}  // namespace velmora
