#pragma once
// The picture pane: holds one decoded picture and paints it stretched to its size.

#include <QWidget>

#include <string>

namespace velquor {

class CPicturePane : public QWidget {
    Q_OBJECT
public:
    explicit CPicturePane(QWidget* parent = nullptr);

    // True when the file is a picture of a known extension and was decoded.
    bool LoadPicture(const std::string& localPath);
};

}  // namespace velquor
