-- Links between the guide's pages are written to the Markdown files (so they work where
-- the sources are read); the HTML pages link to each other's .html.
function Link(el)
  if not el.target:match("^%a[%w+.-]*:") then
    el.target = el.target:gsub("%.md$", ".html"):gsub("%.md#", ".html#")
  end
  return el
end
