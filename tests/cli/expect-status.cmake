# Runs COMMAND (a ;-list) and checks its exit status (STATUS) and that standard error holds STDERR.
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE rc ERROR_VARIABLE err OUTPUT_QUIET)
if(NOT rc EQUAL STATUS)
  message(FATAL_ERROR "exit status ${rc}, expected ${STATUS}\n--- stderr ---\n${err}")
endif()
string(FIND "${err}" "${STDERR}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "standard error lacks \"${STDERR}\"\n--- stderr ---\n${err}")
endif()
