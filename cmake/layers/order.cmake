# The layers of src/, lowest first, and the folders each one may include
# besides its own. Read by the native build and by the web page's build, so
# that both compile every folder against the same tree of the folders below
# it. edit/ and print/ stand side by side.
set(VX_LAYERS machine host model circuit render files edit print shell)
set(VX_BELOW_machine)
set(VX_BELOW_host machine)
set(VX_BELOW_model machine host)
set(VX_BELOW_circuit machine host model)
set(VX_BELOW_render machine host model circuit)
set(VX_BELOW_files machine host model circuit render)
set(VX_BELOW_edit machine host model circuit render files)
set(VX_BELOW_print machine host model circuit render files)
set(VX_BELOW_shell machine host model circuit render files edit print)

# Makes the include tree of a layer in `root`/<layer>/: links to its own
# folder and the folders below it, nothing else. Sets `tree` to it.
function(vx_layer_tree root layer)
  set(t ${root}/${layer})
  file(MAKE_DIRECTORY ${t})
  foreach(dir ${layer} ${VX_BELOW_${layer}})
    if(NOT EXISTS ${t}/${dir})
      file(CREATE_LINK ${VX_SOURCE_ROOT}/src/${dir} ${t}/${dir} SYMBOLIC)
    endif()
  endforeach()
  set(tree ${t} PARENT_SCOPE)
endfunction()
