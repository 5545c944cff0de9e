# plexa_layer(TARGET FOLDER): makes FOLDER's headers, as "FOLDER/name.h",
# visible to TARGET and to whatever links TARGET, and nothing else of the
# source tree. Each folder gets a directory of its own under
# build/layers that holds one link to the folder, so adding that directory
# to the include path exposes exactly one layer.
function(plexa_layer target folder)
  set(root ${CMAKE_BINARY_DIR}/layers/${folder})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The plug-in interface (include/optdll.h) and the host's view of its
# exports (optplugins/host/), for the layers that load plug-ins; nothing
# else of the plug-ins' sources.
function(plexa_optdll_host_library)
  set(root ${CMAKE_BINARY_DIR}/layers/optdll_host)
  file(MAKE_DIRECTORY ${root}/optplugins)
  file(CREATE_LINK ${CMAKE_SOURCE_DIR}/optplugins/host ${root}/optplugins/host SYMBOLIC)
  add_library(plexa_optdll_host INTERFACE)
  target_include_directories(plexa_optdll_host INTERFACE ${root} ${CMAKE_SOURCE_DIR}/include)
endfunction()
