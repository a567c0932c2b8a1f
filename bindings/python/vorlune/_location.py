"""Where `cmake --install` put libvorlune-c.so.1; None in the source tree.

The installed copy of this file names the library's absolute path, so that the package
finds it in a prefix the system's loader does not search (/usr/local/lib before ldconfig,
a staging directory's final place).
"""

INSTALLED_LIBRARY = None
