<?xml version="1.0" encoding="iso-8859-1"?>
<!-- HTML form of a test-generation report. For a component report ("reports") it lists each
     configuration's report; for a single configuration report ("report") it shows that one.
     The texts of the report files stand on lines of their own, so every value is normalised. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:output method="html" encoding="iso-8859-1" indent="yes"/>
  <!-- Passed by the component report; the root element ("reports" or "report") decides the form. -->
  <xsl:param name="testreport_mode" select="'configuration'"/>

  <xsl:template match="/">
    <html>
      <head>
        <title><xsl:value-of select="normalize-space(/*/title)"/></title>
      </head>
      <body>
        <xsl:apply-templates select="reports | report"/>
      </body>
    </html>
  </xsl:template>

  <xsl:template match="reports">
    <h1><xsl:value-of select="normalize-space(title)"/></h1>
    <p>Testing component: <xsl:value-of select="normalize-space(profile)"/></p>
    <p>Generated: <xsl:value-of select="normalize-space(time)"/></p>
    <xsl:choose>
      <xsl:when test="report">
        <h2>Configurations</h2>
        <ul>
          <xsl:for-each select="report">
            <li><a href="#conf{position()}"><xsl:value-of select="normalize-space(profile)"/></a></li>
          </xsl:for-each>
        </ul>
        <xsl:for-each select="report">
          <div id="conf{position()}">
            <xsl:apply-templates select="."/>
          </div>
        </xsl:for-each>
      </xsl:when>
      <xsl:otherwise>
        <p>No test-generation report of a configuration exists yet.</p>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>

  <xsl:template match="report">
    <h2>Configuration <xsl:value-of select="normalize-space(profile)"/></h2>
    <table border="1">
      <tr><th>Generated</th><td><xsl:value-of select="normalize-space(time)"/></td></tr>
      <tr><th>Elapsed seconds</th><td><xsl:value-of select="normalize-space(elapsed_time)"/></td></tr>
      <tr><th>Project</th><td><xsl:value-of select="normalize-space(information/project)"/></td></tr>
      <tr><th>Code generation component</th><td><xsl:value-of select="normalize-space(information/component)"/></td></tr>
      <tr><th>Code generation configuration</th><td><xsl:value-of select="normalize-space(information/configuration)"/></td></tr>
      <tr><th>Model elements reached</th>
          <td><xsl:value-of select="summary/me/@reached"/> of <xsl:value-of select="summary/me/@total"/></td></tr>
      <tr><th>Code goals reached</th>
          <td><xsl:value-of select="summary/mcdc/@reached"/> of <xsl:value-of select="summary/mcdc/@total"/></td></tr>
      <tr><th>Statements covered</th>
          <td><xsl:value-of select="summary/stm/@reached"/> of <xsl:value-of select="summary/stm/@total"/></td></tr>
    </table>
    <h3>Test cases</h3>
    <xsl:choose>
      <xsl:when test="vector_details/testcase">
        <table border="1">
          <tr><th>Name</th><th>Status</th><th>Trace</th></tr>
          <xsl:for-each select="vector_details/testcase">
            <tr>
              <td><xsl:value-of select="normalize-space(name)"/></td>
              <td><xsl:value-of select="normalize-space(status)"/></td>
              <td><xsl:value-of select="traceid/@idref"/></td>
            </tr>
          </xsl:for-each>
        </table>
      </xsl:when>
      <xsl:otherwise>
        <p>No test cases.</p>
      </xsl:otherwise>
    </xsl:choose>
  </xsl:template>
</xsl:stylesheet>
