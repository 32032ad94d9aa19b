# Cross-building for arm64 on Debian: its cross compiler, the arm64 packages
# installed beside the build machine's own (multiarch), Qt's code generators
# (moc, rcc) of the build machine, and the tests run under qemu's user mode.
# scripts/arm64.sh uses it.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

# Packages and libraries from the arm64 multiarch folders.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(ENV{PKG_CONFIG_LIBDIR} /usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig)
set(QT_HOST_PATH /usr)
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)

# No -L prefix: the arm64 loader and libraries are where multiarch puts
# them, and qemu finds them there.
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64)
