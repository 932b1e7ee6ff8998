# The setup dialogs and previews (transitions, flying text, sound, pictures with thumbnails,
# editors, passwords) are sources of lumivpro_setup like the window's own; this adds what they
# need (the picture layer and the multimedia layer), their QTest
# suites and their two programs.
if(NOT TARGET lumivpro_setup OR NOT TARGET lumi_picture OR NOT TARGET lumi_mmsystem)
  message(STATUS "setup dialogs: skipped (needs lumivpro_setup, lumi_picture and lumi_mmsystem)")
  return()
endif()
find_package(Qt6 REQUIRED COMPONENTS Widgets Test)
set(DIALOGS_DIR ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(lumivpro_setup PUBLIC lumi_picture lumi_mmsystem)

# QTest suites, headless unless the caller chose a platform.
function(lumi_dialog_qtest name)
  add_executable(${name} ${DIALOGS_DIR}/tests/dialogs/${name}.cpp)
  lumi_warnings(${name})
  target_include_directories(${name} PRIVATE ${DIALOGS_DIR} ${DIALOGS_DIR}/tests/dialogs)
  target_link_libraries(${name} PRIVATE lumivpro_setup ${ARGN} Qt6::Test)
  target_compile_definitions(${name} PRIVATE LUMI_TESTDATA_DIR="${LUMI_TESTDATA_DIR}" LUMI_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${LUMI_TEST_OUTPUT_DIRECTORY} AUTOMOC ON)
  add_test(NAME ${name} COMMAND ${name})
  set_tests_properties(${name} PROPERTIES LABELS dialogs TIMEOUT 120)
endfunction()

foreach(suite dialog_texts_test password_dialogs_test transition_dialog_test overlay_text_dialog_test
        sound_dialog_test image_picker_test editor_launch_test preview_test)
  if(EXISTS ${DIALOGS_DIR}/tests/dialogs/${suite}.cpp)
    lumi_dialog_qtest(${suite})
  endif()
endforeach()

# Pictures of every dialog and preview for a person to look at (scripts/run-dialogs).
add_executable(dialog_screens ${DIALOGS_DIR}/tests/dialogs/dialog_screens.cpp)
lumi_warnings(dialog_screens)
target_include_directories(dialog_screens PRIVATE ${DIALOGS_DIR})
target_link_libraries(dialog_screens PRIVATE lumivpro_setup)
set_target_properties(dialog_screens PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)

# One dialog opened through the installed dialogs, for end-to-end runs (scripts/run-dialogs-e2e).
add_executable(dialog_host ${DIALOGS_DIR}/tests/dialogs/dialog_host.cpp)
lumi_warnings(dialog_host)
target_link_libraries(dialog_host PRIVATE lumivpro_setup)
set_target_properties(dialog_host PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
add_test(NAME dialogs_e2e COMMAND ${CMAKE_SOURCE_DIR}/scripts/run-dialogs-e2e ${CMAKE_BINARY_DIR})
set_tests_properties(dialogs_e2e PROPERTIES LABELS "dialogs;e2e" SKIP_RETURN_CODE 77 TIMEOUT 240)
