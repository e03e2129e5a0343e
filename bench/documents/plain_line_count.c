/* The baseline for reading a table document: one read of the whole file and a
   memchr count of its lines. */

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: plain_line_count FILE\n");
        return 2;
    }
    int fd = open(argv[1], O_RDONLY);
    struct stat info;
    if (fd < 0 || fstat(fd, &info) != 0) {
        perror(argv[1]);
        return 1;
    }
    size_t size = (size_t)info.st_size, done = 0;
    char* bytes = malloc(size ? size : 1);
    if (!bytes) return 1;
    while (done < size) {
        ssize_t got = read(fd, bytes + done, size - done);
        if (got <= 0) break;
        done += (size_t)got;
    }
    close(fd);
    size_t lines = 0;
    for (const char* p = bytes; (p = memchr(p, '\n', (size_t)(bytes + done - p))) != NULL; ++p) ++lines;
    printf("%zu\n", lines);
    free(bytes);
    return 0;
}
