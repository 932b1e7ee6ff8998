# Stand-ins for the shared sample archives that Info-ZIP's zip can make (see make-zips.sh), in
# the build tree. The archive tests read a sample from the shared folder (LUMI_TESTDATA_DIR)
# first and fall back to the one made here; what neither holds, they skip.
set(LUMI_MADE_ZIPS_STAMP ${CMAKE_BINARY_DIR}/testdata-made/zip.stamp)
add_custom_command(
  OUTPUT ${LUMI_MADE_ZIPS_STAMP}
  COMMAND sh ${CMAKE_CURRENT_LIST_DIR}/make-zips.sh ${CMAKE_BINARY_DIR}/testdata-made/zip
  COMMAND ${CMAKE_COMMAND} -E touch ${LUMI_MADE_ZIPS_STAMP}
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/make-zips.sh
  COMMENT "Making the sample archives with Info-ZIP zip"
  VERBATIM)
add_custom_target(lumi_made_zips ALL DEPENDS ${LUMI_MADE_ZIPS_STAMP})

# lumi_use_made_zips(TARGET): the target finds the made archives and is built after them.
function(lumi_use_made_zips target)
  target_compile_definitions(${target} PRIVATE LUMI_MADE_TESTDATA_DIR="${CMAKE_BINARY_DIR}/testdata-made")
  add_dependencies(${target} lumi_made_zips)
endfunction()
