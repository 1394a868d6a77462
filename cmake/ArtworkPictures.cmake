# The artwork drawn beforehand, for a build whose Qt has no Qt SVG: every resources/icons/*.svg
# drawn as NAME-SIZE.png at each size by TAVIK_ARTWORK_RENDERER (a program of the host that
# uses the host's Qt SVG), in the resource artwork.qrc under :/artwork/. The code draws the
# nearest larger picture (controls/Artwork.cpp), told the sizes by TAVIK_ARTWORK_PICTURES.
function(tavik_add_artwork_pictures target)
    set(sizes ${ARGN})
    set(folder ${CMAKE_BINARY_DIR}/artwork)
    file(GLOB svgs CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/resources/icons/*.svg)
    set(qrc_lines)
    foreach(svg ${svgs})
        get_filename_component(name ${svg} NAME_WE)
        set(arguments)
        set(pictures)
        foreach(size ${sizes})
            list(APPEND arguments ${size} ${folder}/${name}-${size}.png)
            list(APPEND pictures ${folder}/${name}-${size}.png)
            string(APPEND qrc_lines "        <file>${name}-${size}.png</file>\n")
        endforeach()
        add_custom_command(OUTPUT ${pictures}
            COMMAND ${CMAKE_COMMAND} -E make_directory ${folder}
            COMMAND ${TAVIK_ARTWORK_RENDERER} ${svg} ${arguments}
            DEPENDS ${svg} ${TAVIK_ARTWORK_RENDERER} VERBATIM)
    endforeach()
    # Written when configuring, so that the resource build knows every picture it depends on.
    file(WRITE ${folder}/artwork.qrc.in
         "<RCC>\n    <qresource prefix=\"/artwork\">\n${qrc_lines}    </qresource>\n</RCC>\n")
    configure_file(${folder}/artwork.qrc.in ${folder}/artwork.qrc COPYONLY)
    set_source_files_properties(${folder}/artwork.qrc PROPERTIES SKIP_AUTORCC ON)
    qt6_add_resources(compiled ${folder}/artwork.qrc OPTIONS ${CMAKE_AUTORCC_OPTIONS})
    target_sources(${target} PRIVATE ${compiled})
    list(JOIN sizes "," size_list)
    target_compile_definitions(${target} PRIVATE TAVIK_ARTWORK_PICTURES=${size_list})
endfunction()
