# Writes the staged installation root (cmake -P stage.cmake with -D ROOT, ENGINE, DRIVER, SOURCE,
# REPORTS, SCRAMBLE): install/ is the engine's staged folder with the driver, make_predef_macro_table
# and xsltproc beside the engine; config/ holds the framework key, the stub generator's product
# lists, the document types of reports and exported traces and the reports' HTML style sheet (from
# REPORTS); LangCppOXF/ the framework headers, the folders of the compiler-environment kinds scrambled
# with that key.
file(MAKE_DIRECTORY ${ROOT}/config ${ROOT}/LangCppOXF ${ROOT}/probatron)
file(CREATE_LINK ${ENGINE} ${ROOT}/install SYMBOLIC)
file(CREATE_LINK ${DRIVER} ${ENGINE}/Lumdrix SYMBOLIC)
file(CREATE_LINK /usr/bin/xsltproc ${ENGINE}/xsltproc SYMBOLIC)
file(COPY ${SOURCE}/make_predef_macro_table DESTINATION ${ENGINE})
file(COPY ${SOURCE}/config/framework.key DESTINATION ${ROOT}/config)
# The product lists of the stub generator (small lists of the framework's classes and files).
foreach(list sfa.files sfa.single fmf sfa.baseClasses sfa.set)
  file(COPY ${SOURCE}/config/${list}.uml.QMX DESTINATION ${ROOT}/config)
endforeach()
# The document types of the reports and of exported traces (an export copies its DTD beside the
# file it writes) and the style sheet that turns a report into HTML.
foreach(report htmlreport.xslt report.dtd report2.dtd traces.dtd)
  file(COPY ${REPORTS}/${report} DESTINATION ${ROOT}/config)
endforeach()
foreach(plain includeQMX aom oxf osconfig)
  file(REMOVE_RECURSE ${ROOT}/LangCppOXF/${plain})
  file(COPY ${SOURCE}/LangCppOXF/${plain} DESTINATION ${ROOT}/LangCppOXF)
endforeach()
foreach(kind Cygwin NET NET10 NET11 NET15)
  execute_process(COMMAND ${SCRAMBLE} ${ROOT}/config/framework.key ${SOURCE}/LangCppOXF/include${kind}
                          ${ROOT}/LangCppOXF/include${kind}
                  RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "scrambling include${kind} failed")
  endif()
endforeach()
# The registry of the staged installation: the add-in's key (its folder's "install" below the root)
# and the product's key (its folder). qmxhost --registry and QMX_REGISTRY take this file.
file(WRITE ${ROOT}/registry.txt
  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody QMX\\3.10.4]\n"
  "Path=${ROOT}/install\n"
  "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Korvex\\Rhapsody Probatron\\2.8.4]\n"
  "Path=${ROOT}/probatron\n")
