// Program entry of the game HAZU07ZV.
#include <cstdio>

int main()
{
    std::printf("HAZU07ZV %s\n", HZ_VERSION);
    return 0;
}
