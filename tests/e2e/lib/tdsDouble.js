// The loopback TDS double serving the demo export with one password for the
// whole test file, for tests that load cases.
import { needsApp } from './fixture.js';
import { DOUBLE_USER, doubleConnectionEnv, doubleMissingReason, startDouble as startTdsDouble } from './tds.js';

export { TDS_DOUBLE } from './tds.js';
export const DEMO_USER = DOUBLE_USER;
export const DEMO_PASSWORD = `e2e-${process.pid}-${Date.now()}`;

/** The options of a test that needs the program, the double and the demo data. */
export const needsDouble = { ...needsApp, skip: needsApp.skip || doubleMissingReason() || false };

/** Generates the demo export and serves it; see `startDouble` of tds.js for the options. */
export const startDouble = (options = {}) => startTdsDouble({ password: DEMO_PASSWORD, ...options });

/** The program's environment for a connection to the double on `port`. */
export const connectionEnv = (port, password = DEMO_PASSWORD) => doubleConnectionEnv(port, password);
