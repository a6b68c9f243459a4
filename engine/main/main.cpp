// The program's entry. The shell is assembled here once the root task lands.
#include <cstdio>

int main() {
    std::fputs("yurapeko: the shell is not built yet\n", stderr);
    return 0;
}
