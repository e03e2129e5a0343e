#include "image/picture_pane.h"

namespace velquor {

CPicturePane::CPicturePane(QWidget* parent) : QWidget(parent) {}

bool CPicturePane::LoadPicture(const std::string&) { return false; }

}  // namespace velquor
