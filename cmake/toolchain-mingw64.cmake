# Cross build for Windows x86-64 with Debian's mingw-w64, posix thread model
# (std::thread and std::mutex on winpthreads). scripts/windows.sh configures
# with it; the libraries built for Windows are found below VELQUOR_WIN_PREFIXES
# (a list of install prefixes: the libraries, GoogleTest, Qt), and nowhere on
# the host. Programs run through Wine when CTest starts them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_C_COMPILER x86_64-w64-mingw32-gcc-posix)
set(CMAKE_CXX_COMPILER x86_64-w64-mingw32-g++-posix)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
if(NOT DEFINED CMAKE_CROSSCOMPILING_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR wine)
endif()

list(APPEND CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${VELQUOR_WIN_PREFIXES})
list(APPEND CMAKE_PREFIX_PATH ${VELQUOR_WIN_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config looks only at the Windows libraries' own .pc files.
set(velquor_pkg_dirs "")
foreach(prefix IN LISTS VELQUOR_WIN_PREFIXES)
  list(APPEND velquor_pkg_dirs ${prefix}/lib/pkgconfig)
endforeach()
list(JOIN velquor_pkg_dirs ":" velquor_pkg_dirs)
set(ENV{PKG_CONFIG_LIBDIR} "${velquor_pkg_dirs}")
set(ENV{PKG_CONFIG_PATH} "")
set(CMAKE_TRY_COMPILE_PLATFORM_VARIABLES VELQUOR_WIN_PREFIXES)
