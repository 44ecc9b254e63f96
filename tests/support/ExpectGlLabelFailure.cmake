# cmake -DPROGRAM=<GUI test program> -P ExpectGlLabelFailure.cmake
# Runs a GUI test program that makes an OpenGL context, without the GL label (VLT_GL_LABEL
# unset), and passes when its tests passed and the shared GUI test main still failed the
# program with the message naming the missing CTest label "gl". The program's own leaks are
# not checked (an unpreloaded GL driver's allocations cannot be named).
if(NOT PROGRAM)
  message(FATAL_ERROR "PROGRAM is not set")
endif()
unset(ENV{VLT_GL_LABEL})
set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS} detect_leaks=0")
execute_process(COMMAND "${PROGRAM}" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT err MATCHES "GlLabelProbe\\.ShowsAnOpenGLView made an OpenGL context [^\n]* not declared a GL test: give its vlt_add_test the GL flag \\(CTest label \"gl\"\\)")
  message(FATAL_ERROR "the program was not failed with the message naming the missing label \"gl\"")
endif()
if(NOT out MATCHES "\\[  PASSED  \\] 1 test\\.")
  message(FATAL_ERROR "the probe's own test did not pass")
endif()
if(rc EQUAL 0)
  message(FATAL_ERROR "the program ended with 0 although it loaded a GL driver without the label")
endif()
message("the program without the label \"gl\" was failed (exit ${rc}) with the message naming it")
