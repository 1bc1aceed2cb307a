# Copies the delivered receipt templates into the application's Report folder, leaving alone a
# template that is there already: the shop may have changed it in the designer.
file(MAKE_DIRECTORY "${TARGET_DIR}")
file(GLOB templates "${SOURCE_DIR}/*.rmf")
foreach(template ${templates})
  get_filename_component(name "${template}" NAME)
  if(NOT EXISTS "${TARGET_DIR}/${name}")
    file(COPY "${template}" DESTINATION "${TARGET_DIR}")
  endif()
endforeach()
