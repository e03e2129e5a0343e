// Velquor: a browser and editor for the data files of Master of Orion III.

#include "app/editor_app.h"

int main(int argc, char** argv) {
    velquor::CEditorApp app(argc, argv);
    app.InitInstance();
    return app.ExitInstance();
}
