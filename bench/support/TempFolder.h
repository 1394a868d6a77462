#pragma once

#include <string>

namespace bench
{

// A fresh folder under the system's temporary folder, removed with everything in it when the
// object goes. The benchmarks run the program on it, so no settings file of a user is touched.
class TempFolder
{
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

} // namespace bench
