// Starts the full program in this process, for the launches the front cannot finish itself.
#pragma once

namespace duskwell::front {

// Loads the full program (with Qt and everything it links) and runs it on the same arguments;
// its exit status. Only a launch that may have to become the running Duskwell pays for that.
int handOver(int argc, char* argv[]);

} // namespace duskwell::front
