#include <cstdio>

int main()
{
    std::fputs("antenna: the main window is not built yet\n", stderr);
    return 1;
}
