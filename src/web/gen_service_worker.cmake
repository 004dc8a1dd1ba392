# Writes the page's service worker with the build's version: a hash of the page's files.
#   cmake -DWEB_DIR=... -DTEMPLATE=.../sw.js -P gen_service_worker.cmake
set(hashes "")
foreach(name index.html index.js index.wasm index.data audio_worklet.js manifest.webmanifest icon-192.png icon-512.png)
  file(SHA256 ${WEB_DIR}/${name} h)
  string(APPEND hashes ${h})
endforeach()
string(SHA256 version "${hashes}")
string(SUBSTRING ${version} 0 16 LS_WEB_VERSION)
configure_file(${TEMPLATE} ${WEB_DIR}/sw.js @ONLY)
