// The program's entry where no command front is built: the full program is the executable.
extern "C" int duskwellRun(int argc, char* argv[]);

int main(int argc, char* argv[])
{
    return duskwellRun(argc, argv);
}
