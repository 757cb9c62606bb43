// Logs in to a TDS server with tedious, runs one query, prints its rows as JSON.
// usage: node read_table.js PORT USER PASSWORD DATABASE QUERY [CA_FILE]
// With CA_FILE the connection is encrypted and the certificate checked against it.
'use strict';
const fs = require('fs');
const { Connection, Request } = require('tedious');

const [port, user, password, database, query, caFile] = process.argv.slice(2);
const encrypt = Boolean(caFile);
const connection = new Connection({
  server: 'localhost',
  authentication: { type: 'default', options: { userName: user, password } },
  options: {
    port: Number(port),
    database,
    encrypt,
    trustServerCertificate: false,
    cryptoCredentialsDetails: encrypt ? { ca: fs.readFileSync(caFile) } : undefined,
    connectTimeout: 10000,
    requestTimeout: 10000,
  },
});

const fail = (error) => {
  process.stderr.write(`tedious: ${error && error.message}\n`);
  process.exit(1);
};

connection.on('connect', (error) => {
  if (error) return fail(error);
  const rows = [];
  const request = new Request(query, (requestError) => {
    if (requestError) return fail(requestError);
    process.stdout.write(JSON.stringify(rows) + '\n');
    connection.close();
  });
  request.on('row', (columns) => {
    rows.push(Object.fromEntries(columns.map((c) => [c.metadata.colName, c.value])));
  });
  connection.execSql(request);
});
connection.connect();
