# Writes velquor-cli's manual page: the page in dist/ with its version and the
# command list that velquor-cli makes from its command table.
# cmake -DCLI=<velquor-cli> -DTEMPLATE=<velquor-cli.1> -DOUTPUT=<file> -DVERSION=<x.y.z> -P cli_man_page.cmake
execute_process(COMMAND ${CLI} --man-commands
  OUTPUT_VARIABLE COMMANDS OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${CLI} --man-commands failed: ${status}")
endif()
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
