"""Holds the lock file of a settings file as another running copy of Tavik in the middle of
an update does, until it is sent SIGTERM: made exclusively, locked with flock and fcntl as Qt's
QLockFile locks it, holding this process's id, program name and host name as QLockFile writes
them, so Tavik finds a live holder and never takes the lock over. Prints "locked" once it
holds it.

usage: python3 hold_lock.py LOCKFILE
"""

import fcntl
import os
import signal
import socket
import sys


def main():
    path = sys.argv[1]
    fd = os.open(path, os.O_RDWR | os.O_CREAT | os.O_EXCL, 0o644)
    fcntl.flock(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
    program = os.path.basename(os.readlink("/proc/self/exe"))
    os.write(fd, f"{os.getpid()}\n{program}\n{socket.gethostname()}\n".encode())

    def let_go(*_):
        os.unlink(path)
        os.close(fd)
        sys.exit(0)

    signal.signal(signal.SIGTERM, let_go)
    print("locked", flush=True)
    while True:
        signal.pause()


if __name__ == "__main__":
    main()
