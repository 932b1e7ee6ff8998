# Runs a Slide Right at an origin other than 0 and checks the log and the frames written.
file(REMOVE_RECURSE ${OUT})
execute_process(
  COMMAND ${RENDER} --effect 0 --size 64x48 --grain 8 --old pattern:0 --new pattern:1
          --at 5,7 --frames ${OUT}/frames --log ${OUT}/log.txt
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "zephyra-render failed: ${result}")
endif()
file(STRINGS ${OUT}/log.txt lines)
list(LENGTH lines count)
list(GET lines 0 first)
list(GET lines -1 last)
if(NOT count EQUAL 9 OR NOT first STREQUAL "BitBlt 5 7 8 48 src 56 0 SRCCOPY"
   OR NOT last STREQUAL "BitBlt 5 7 64 48 src 0 0 SRCCOPY")
  message(FATAL_ERROR "unexpected log (${count} lines): ${lines}")
endif()
# The state before the call and one after each present.
file(GLOB frames ${OUT}/frames/frame-*.png)
list(LENGTH frames count)
if(NOT count EQUAL 10)
  message(FATAL_ERROR "expected 10 frames, found ${count}")
endif()
