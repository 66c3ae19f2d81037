// Holds an exclusive flock on a file, as any process that can read the settings folder could,
// for the tests of a settings write that meets a held lock.
// Usage: lockholder <file>. Prints "locked" once it holds the lock; lets go when stdin closes.

#include <cstdio>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fputs("usage: lockholder <file>\n", stderr);
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY | O_CREAT | O_CLOEXEC, 0666);
    if (fd < 0 || flock(fd, LOCK_EX) != 0)
        return 1;
    std::puts("locked");
    std::fflush(stdout);
    char buffer[64];
    while (read(STDIN_FILENO, buffer, sizeof buffer) > 0) {
    }
    return 0;
}
