#pragma once
// The scratch folder that archive entries are extracted into: private to one
// run and removed with everything in it when the run ends.

#include <string>

namespace velquor {

class ScratchFolder {
public:
    // Makes a fresh folder: one of this run's own in "C:\VelquorTemp" on
    // Windows; elsewhere a folder with a unique name under the temporary
    // folder, mode 0700.
    ScratchFolder();
    ~ScratchFolder();  // removes the folder, as Remove does
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // The folder as extraction paths begin with it; empty when it could not be made.
    const std::string& Path() const { return m_path; }

    // Removes the folder and everything in it, never following links out of it.
    void Remove();

private:
    std::string m_path;
};

}  // namespace velquor
