#pragma once
// The About box: the icon, the version line and OK.

#include <QDialog>

namespace velquor {

inline constexpr const char* kAboutCaption = "About Velquor";
inline constexpr const char* kAboutEntryText = "&About Velquor...";
inline constexpr const char* kVersionText = "Velquor Version 0.9 Beta 1";

class CAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit CAboutBox(QWidget* parent = nullptr);
};

}  // namespace velquor
