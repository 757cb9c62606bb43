// Stand-in root until the dashboard lands: shows the product name only.
export function App() {
  return (
    <div className="app viewModeSplit">
      <header className="topBar">
        <h1 className="topBarTitle">Vantrel</h1>
      </header>
      <main id="main-content" className="placeholderMain">
        <p className="mutedText">The case dashboard is not available in this build yet.</p>
      </main>
    </div>
  );
}
