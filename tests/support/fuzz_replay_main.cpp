// Replays a fuzz target's corpus: every file named on the command line, or in a folder named there.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <vector>

// Replays each input through LLVMFuzzerTestOneInput, one call per file, so a saved corpus can run
// as an ordinary program without the fuzzing engine. Folders are read one level deep, taking only
// regular files and skipping subfolders. Any argument that is not a folder is run as a file.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

void runFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file as bytes; a file that cannot be opened gives zero bytes, and the target
    // is still called with them.
    const std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
    LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

} // namespace

int main(int argc, char* argv[])
{
    int files = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path arg(argv[i]);
        if (std::filesystem::is_directory(arg)) {
            for (const auto& entry : std::filesystem::directory_iterator(arg)) {
                if (entry.is_regular_file()) {
                    runFile(entry.path());
                    ++files;
                }
            }
        } else {
            runFile(arg);
            ++files;
        }
    }
    std::cout << "replayed " << files << " inputs\n";
    // Exits 1 when nothing was replayed, such as with no arguments or only empty folders, so a
    // corpus that went missing is not reported as a pass.
    return files > 0 ? 0 : 1;
}
