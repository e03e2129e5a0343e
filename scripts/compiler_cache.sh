# Sourced by the build scripts: compile through ccache when it is there, with
# paths taken relative to the clone, so another clone of the same sources
# (a CI run, a second worktree) reuses what was compiled before.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$PWD} CCACHE_NOHASHDIR=1
fi
