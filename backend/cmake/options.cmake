# Deployment settings, fixed at build time.
set(VANTREL_IDENTIFIER "com.pellom.vantrel" CACHE STRING "Application identifier (names the data folder)")
set(VANTREL_UPDATE_HOST "updates.pellom.example" CACHE STRING "Host of the update feed")
set(VANTREL_VENDOR_ORIGIN "https://halvex.vendor.example" CACHE STRING "Origin of the vendor web application")
set(VANTREL_DEFAULT_SQL_HOST "localhost" CACHE STRING "SQL Server host used when none is configured")
file(READ ${CMAKE_CURRENT_SOURCE_DIR}/../build/updater-pubkey.txt VANTREL_UPDATER_PUBKEY_DEFAULT)
string(STRIP "${VANTREL_UPDATER_PUBKEY_DEFAULT}" VANTREL_UPDATER_PUBKEY_DEFAULT)
set(VANTREL_UPDATER_PUBKEY "${VANTREL_UPDATER_PUBKEY_DEFAULT}" CACHE STRING "Base64 minisign public key of update packages")
option(VANTREL_SQL_TRUST_SERVER_CERTIFICATE "Accept the SQL Server certificate without validation (split-variable settings)" OFF)
