# Stand-ins for the shared sample pictures, made at build time by real converters (see
# make-pictures.sh) into the build tree. The picture tests read a sample from the shared folder
# (LUMI_TESTDATA_DIR) and fall back to the one made here; what neither holds, they skip.
set(LUMI_MADE_TESTDATA_DIR ${CMAKE_BINARY_DIR}/testdata-made)
set(LUMI_MADE_PICTURES_STAMP ${LUMI_MADE_TESTDATA_DIR}/pictures.stamp)
add_custom_command(
  OUTPUT ${LUMI_MADE_PICTURES_STAMP}
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/make-pictures.sh ${LUMI_MADE_TESTDATA_DIR}/pictures
  COMMAND ${CMAKE_COMMAND} -E touch ${LUMI_MADE_PICTURES_STAMP}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-pictures.sh
  COMMENT "Making the sample pictures with cjpeg, netpbm and ImageMagick"
  VERBATIM)
add_custom_target(lumi_made_pictures ALL DEPENDS ${LUMI_MADE_PICTURES_STAMP})

# lumi_use_made_pictures(TARGET): the target finds the made samples and is built after them.
# (The folder is spelled out again: functions called from other folders do not see this one's
# variables.)
function(lumi_use_made_pictures target)
  target_compile_definitions(${target} PRIVATE LUMI_MADE_TESTDATA_DIR="${CMAKE_BINARY_DIR}/testdata-made")
  add_dependencies(${target} lumi_made_pictures)
endfunction()
