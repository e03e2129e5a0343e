# Assembles the sample data set as the game lays it out, inside a Wine prefix
# whose registry names the install folder:
#   OUT/wine/system.reg
#   OUT/wine/drive_c/Games/Master of Orion 3/GameDataSets/...           loose files
#   .../GameDataSets/Orion/GameData/Common/Data.mob                     built from archives/Data
# Called as: cmake -DSOURCE=<sample dir> -DOUT=<build sample dir> -P assemble.cmake

set(prefix "${OUT}/wine")
set(install "${prefix}/drive_c/Games/Master of Orion 3")
file(REMOVE_RECURSE "${OUT}")
file(MAKE_DIRECTORY "${install}")
file(COPY "${SOURCE}/wine/system.reg" DESTINATION "${prefix}")
file(COPY "${SOURCE}/GameDataSets" DESTINATION "${install}")

set(common "${install}/GameDataSets/Orion/GameData/Common")
file(MAKE_DIRECTORY "${common}")
# A fixed time stamp keeps the archive the same from build to build.
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf "${common}/Data.mob" --format=zip "--mtime=2024-12-15 12:00:00" Data
  WORKING_DIRECTORY "${SOURCE}/archives"
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "could not build Data.mob")
endif()
